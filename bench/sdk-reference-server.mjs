// The official MCP TypeScript SDK's own Streamable-HTTP server, as bench_mcp compares it with
// Vellory's: one project file read at start, and a list_projects tool that answers from it what
// Vellory's does (ID, title, kind, words, sections, last change), with every block's word count
// worked out once, as Vellory keeps it. Sessions as the SDK's examples keep them; JSON answers.
//
// node sdk-reference-server.mjs <project.json>   prints "listening on <port>" when ready

import { randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const sdk = createRequire(path.join(repo, 'scripts/npm/package.json'));
const { McpServer } = sdk('@modelcontextprotocol/sdk/server/mcp.js');
const { StreamableHTTPServerTransport } = sdk('@modelcontextprotocol/sdk/server/streamableHttp.js');

const project = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const counted = new Set(['paragraph', 'heading', 'standfirst', 'quote']);
function prepare(section) {
  for (const block of section.blocks ?? [])
    block.words = counted.has(block.kind) ? (block.text.match(/[\p{L}\p{N}]+(?:['’][\p{L}\p{N}]+)*/gu) ?? []).length : 0;
  for (const child of section.children ?? []) prepare(child);
}
project.sections.forEach(prepare);

function listProjects() {
  let words = 0, sections = 0;
  const walk = section => {
    sections += 1;
    for (const block of section.blocks ?? []) words += block.words;
    (section.children ?? []).forEach(walk);
  };
  project.sections.forEach(walk);
  const updated = typeof project.updatedAt === 'number'
    ? new Date(project.updatedAt * 1000).toISOString().replace(/\.\d{3}Z$/, 'Z') : project.updatedAt;
  return [{ id: project.id, title: project.title || 'Untitled project', kind: project.kind, words, sections,
    updated_at: updated, open: true }];
}

function makeServer() {
  const server = new McpServer({ name: 'reference', version: '1.0.0' });
  server.registerTool('list_projects', { description: 'List every project with its ID, kind and word count.' },
    async () => ({ content: [{ type: 'text', text: JSON.stringify(listProjects()) }] }));
  return server;
}

const transports = new Map();
const httpServer = http.createServer(async (req, res) => {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  const body = chunks.length ? JSON.parse(Buffer.concat(chunks).toString('utf8')) : undefined;
  let transport = transports.get(req.headers['mcp-session-id']);
  if (!transport && body?.method === 'initialize') {
    transport = new StreamableHTTPServerTransport({
      sessionIdGenerator: () => randomUUID(),
      enableJsonResponse: true,
      onsessioninitialized: id => transports.set(id, transport),
    });
    await makeServer().connect(transport);
  }
  if (!transport) {
    res.writeHead(404).end();
    return;
  }
  await transport.handleRequest(req, res, body);
});
httpServer.keepAliveTimeout = 300000;
httpServer.listen(0, '127.0.0.1', () => console.log(`listening on ${httpServer.address().port}`));
