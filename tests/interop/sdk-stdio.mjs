// The official MCP TypeScript SDK's stdio client through vellory-mcp: it connects while the
// application (vellory-mcp-testapp) is down and is answered by the bridge; the application starts
// and exactly one tools/list_changed arrives; the registry's tools are listed and one is called;
// the server's sessions end and the next call goes through all the same; the server is killed and
// the bridge answers with the cached list and the not-running sentence.
//
// node sdk-stdio.mjs <vellory-mcp> <vellory-mcp-testapp>

import path from 'node:path';

import { callableTool, check, equal, freePort, listeningCount, listTools, privateFolder, run, sdk, startTestapp,
  stopTestapp, writeSettings } from './support.mjs';

const { Client } = sdk('@modelcontextprotocol/sdk/client/index.js');
const { StdioClientTransport } = sdk('@modelcontextprotocol/sdk/client/stdio.js');
const { ToolListChangedNotificationSchema } = sdk('@modelcontextprotocol/sdk/types.js');

const notRunning = 'Vellory is not running, or its MCP server is off. Open the Vellory app and try again.';
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

run(async () => {
  const [bridge, testapp] = process.argv.slice(2);
  const folder = privateFolder();
  const token = 'stdio-token-' + Math.random().toString(36).slice(2);
  const port = await freePort();
  writeSettings(folder, { mcpPort: port, mcpToken: token, mcpEnabled: true });
  const expectedTools = listTools(testapp, folder);

  // A desktop client starts the bridge with a small environment.
  const transport = new StdioClientTransport({
    command: bridge, args: [], stderr: 'pipe',
    env: { HOME: folder, XDG_CONFIG_HOME: path.join(folder, 'config'), PATH: process.env.PATH },
  });
  let stderr = '';
  transport.stderr.on('data', chunk => { stderr += chunk; });
  const client = new Client({ name: 'stdio-interop', version: '1.0.0' });
  let changes = 0;
  client.setNotificationHandler(ToolListChangedNotificationSchema, () => { changes += 1; });
  await client.connect(transport);
  check(client.getInstructions().startsWith(notRunning), 'the bridge answers initialize itself');
  check(client.getServerCapabilities().tools.listChanged === true, 'tool changes are announced');
  equal((await client.listTools()).tools, [], 'no tools before the application was seen');

  const app = await startTestapp(testapp, folder, port, token);
  const started = Date.now();
  while (changes === 0 && Date.now() - started < 6000) await sleep(10);
  check(changes === 1 && Date.now() - started < 3000, `tools/list_changed within about 2 s (${Date.now() - started} ms)`);
  await sleep(2500);
  equal(changes, 1, 'exactly one tools/list_changed');

  const { tools } = await client.listTools();
  equal(tools.map(tool => tool.name), expectedTools, 'every tool of the registry, in its order');
  const called = callableTool(tools);
  equal((await client.callTool(called)).isError, false, `${called.name} runs`);

  // The server forgets its sessions; the bridge opens its own again without the client noticing.
  app.child.kill('SIGUSR1');
  await listeningCount(app.child, 2);
  equal((await client.callTool(called)).isError, false, `${called.name} runs after the sessions ended`);

  await stopTestapp(app.child, 'SIGKILL');
  equal((await client.listTools()).tools.map(tool => tool.name), expectedTools, 'the cached list');
  const refused = await client.callTool(called);
  check(refused.isError === true && refused.content[0].text === notRunning, 'the not-running sentence');

  await client.close();
  check(stderr.includes('vellory-mcp: Vellory is reachable again.\n'), stderr);
  check(stderr.includes(`vellory-mcp: initialize answered by the bridge: ${notRunning}\n`), stderr);
});
