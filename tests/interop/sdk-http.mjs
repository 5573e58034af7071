// The official MCP TypeScript SDK's Streamable-HTTP client against the server of
// vellory-mcp-testapp: it connects with the bearer token (its GET for a stream gets 405, which it
// tolerates), lists the registry's tools in order, calls one, gets an argument error as a result
// marked isError, and ends its session with DELETE.
//
// node sdk-http.mjs <vellory-mcp-testapp>

import { callableTool, check, equal, listTools, privateFolder, run, sdk, startTestapp, stopTestapp } from './support.mjs';

const { Client } = sdk('@modelcontextprotocol/sdk/client/index.js');
const { StreamableHTTPClientTransport } = sdk('@modelcontextprotocol/sdk/client/streamableHttp.js');

run(async () => {
  const testapp = process.argv[2];
  const folder = privateFolder();
  const token = 'interop-token-' + Math.random().toString(36).slice(2);
  const expectedTools = listTools(testapp, folder);
  check(expectedTools.length === 34, 'the registry offers 34 tools');
  const { child, port } = await startTestapp(testapp, folder, 0, token);

  const exchanges = [];
  const recordingFetch = async (url, init) => {
    const response = await fetch(url, init);
    exchanges.push({ method: init?.method ?? 'GET', status: response.status });
    return response;
  };
  const endpoint = new URL(`http://127.0.0.1:${port}/mcp`);
  const transport = new StreamableHTTPClientTransport(endpoint, {
    requestInit: { headers: { Authorization: `Bearer ${token}` } },
    fetch: recordingFetch,
  });
  const errors = [];
  const client = new Client({ name: 'interop-client', version: '1.0.0' });
  client.onerror = error => errors.push(error);
  await client.connect(transport);
  check(transport.sessionId && /^[0-9a-f-]{36}$/.test(transport.sessionId), 'a lower-case session ID');
  equal(client.getServerVersion(), { name: 'vellory', title: 'Vellory', version: '0.1.0' }, 'server info');
  check(client.getInstructions().startsWith('Vellory is a writing app.'), 'instructions');

  const { tools } = await client.listTools();
  equal(tools.map(tool => tool.name), expectedTools, 'every tool of the registry, in its order');
  for (const tool of tools) {
    check(tool.inputSchema.type === 'object', `${tool.name} has an object schema`);
    check(tool.annotations.openWorldHint === false, `${tool.name} has annotations`);
  }

  const called = callableTool(tools);
  check(tools.some(tool => tool.name === called.name), `${called.name} is listed`);
  const answer = await client.callTool(called);
  check(answer.isError === false && answer.content[0].type === 'text', `${called.name} answers`);

  const refused = await client.callTool({ name: called.name, arguments: { ...called.arguments, bogus: 1 } });
  equal(refused.isError, true, 'an argument error is a tool result marked isError');
  check(refused.content[0].text.startsWith("Unknown argument 'bogus'."), refused.content[0].text);

  const session = transport.sessionId;
  await transport.terminateSession();
  await client.close();

  const gets = exchanges.filter(exchange => exchange.method === 'GET');
  check(gets.length >= 1 && gets.every(exchange => exchange.status === 405), 'the GET for a stream gets 405');
  equal(exchanges.filter(exchange => exchange.method === 'DELETE').map(exchange => exchange.status), [200],
    'DELETE ends the session');
  equal(errors.map(String), [], 'the client saw no transport errors');

  // The session is gone on the server too.
  const after = await fetch(endpoint, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json', 'Mcp-Session-Id': session },
    body: JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'ping' }),
  });
  equal(after.status, 404, 'the ended session is unknown');

  equal(await stopTestapp(child), 0, 'the app saves and exits on SIGTERM');
});
