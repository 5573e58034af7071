// What the interop scripts share: the official MCP SDK from scripts/npm, a private folder for the
// library and settings, and vellory-mcp-testapp started and stopped as a child process.

import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const sdk = createRequire(path.join(repo, 'scripts/npm/package.json'));

export function check(condition, what) {
  if (!condition) throw new Error(`check failed: ${what}`);
}

export function equal(actual, expected, what) {
  const a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a !== e) throw new Error(`check failed: ${what}\n  actual:   ${a}\n  expected: ${e}`);
}

// A folder removed when the script ends, whatever way it ends.
export function privateFolder() {
  const folder = mkdtempSync(path.join(tmpdir(), 'vellory-interop-'));
  process.on('exit', () => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

export async function freePort() {
  const server = createServer();
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise(resolve => server.close(resolve));
  return port;
}

// The 34 tools a client sees, in the order they are listed.
export const allTools = [
  'list_projects', 'get_editor_context', 'get_project', 'create_project', 'update_project', 'get_progress',
  'get_section', 'read_manuscript', 'search', 'create_section', 'update_section', 'move_section',
  'delete_section', 'append_blocks', 'update_block', 'delete_block', 'insert_illustration',
  'set_block_image', 'get_image', 'suggest_edit', 'add_comment', 'list_review_items', 'resolve_comment',
  'list_entries', 'get_entry', 'create_entry', 'update_entry', 'delete_entry', 'link_entry',
  'relate_entries', 'find_mentions', 'export_project', 'set_page_setup', 'get_page_plan'
];

// The tools the test app's registry offers, in its order; they must be all 34.
export function listTools(testapp, folder) {
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(folder, 'config') };
  const names = execFileSync(testapp, ['--library', path.join(folder, 'library'), '--list-tools'], { env })
    .toString().split('\n').filter(Boolean);
  if (JSON.stringify(names) !== JSON.stringify(allTools))
    throw new Error('the registry does not offer the 34 tools in order: ' + names.join(', '));
  return names;
}

// Starts the test app and waits until it says it listens; resolves to { child, port }.
export function startTestapp(testapp, folder, port, token) {
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(folder, 'config') };
  // The settings file the bridge reads in this folder; without it the test app keeps its own.
  const settings = path.join(folder, 'config', 'vellory', 'app.vellory.Vellory.json');
  const child = spawn(testapp, ['--library', path.join(folder, 'library'), '--port', String(port), '--token', token,
    '--settings', settings],
    { env, stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => child.kill('SIGKILL'));
  child.readyLines = [];
  return new Promise((resolve, reject) => {
    let buffered = '';
    const timer = setTimeout(() => reject(new Error('vellory-mcp-testapp did not start listening')), 20000);
    child.stdout.on('data', chunk => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        child.readyLines.push(line);
        const listening = /^listening on (\d+)$/.exec(line);
        if (listening) {
          clearTimeout(timer);
          resolve({ child, port: Number(listening[1]) });
        } else if (line.startsWith('unavailable')) {
          reject(new Error(line));
        }
      }
    });
    child.on('exit', code => reject(new Error(`vellory-mcp-testapp ended with ${code}`)));
  });
}

// Sends a signal and waits for the exit status.
export function stopTestapp(child, signal = 'SIGTERM') {
  return new Promise(resolve => {
    if (child.exitCode !== null) return resolve(child.exitCode);
    child.on('exit', (code, sig) => resolve(code ?? sig));
    child.kill(signal);
  });
}

// Runs the script's body and ends the process with its outcome, so a hanging handle cannot keep
// CTest waiting.
export function run(body) {
  const limit = setTimeout(() => { console.error('interop: timed out'); process.exit(1); }, 120000);
  body().then(() => { clearTimeout(limit); console.log('interop: passed'); process.exit(0); },
    error => { console.error(error.stack ?? error); process.exit(1); });
}

// What a test calls to see a tool work: the first read-only tool that needs no arguments.
export function callableTool(tools) {
  const reader = tools.find(tool => tool.annotations?.readOnlyHint && !(tool.inputSchema.required ?? []).length);
  check(reader, 'a read-only tool without required arguments');
  return { name: reader.name, arguments: {} };
}

// The settings the application keeps, written as it writes them.
export function writeSettings(folder, settings) {
  const config = path.join(folder, 'config', 'vellory');
  mkdirSync(config, { recursive: true, mode: 0o700 });
  writeFileSync(path.join(config, 'app.vellory.Vellory.json'), JSON.stringify(settings), { mode: 0o600 });
}

// Waits until the test app has printed the given number of "listening on" lines.
export async function listeningCount(child, count, limit = 20000) {
  const deadline = Date.now() + limit;
  while (child.readyLines.filter(line => line.startsWith('listening on')).length < count) {
    if (Date.now() > deadline) throw new Error('the test app did not listen again');
    await new Promise(resolve => setTimeout(resolve, 20));
  }
}
