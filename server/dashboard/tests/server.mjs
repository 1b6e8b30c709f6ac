// A real kelvora-server on loopback with a temporary data folder, and its command line.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const WEB_DIR = fileURLToPath(new URL('../web/', import.meta.url));

export function serverBinary() {
  const bin = process.env.KELVORA_SERVER;
  if (!bin) throw new Error('set KELVORA_SERVER to the kelvora-server binary');
  return bin;
}

// Runs one command of the server's command line; resolves with its standard output.
export function cli(dataDir, args, input) {
  return new Promise((resolve, reject) => {
    const child = execFile(serverBinary(), [...args, '--data', dataDir], { maxBuffer: 256 << 20 }, (err, stdout, stderr) => {
      if (err) reject(new Error(`kelvora-server ${args.join(' ')}: ${stderr || err.message}`));
      else resolve(stdout);
    });
    child.stdin.end(input ?? '');
  });
}

// dataDir: a folder made by an earlier run, administrator and all; otherwise a new one.
export async function startServer({ adminPassword = 'office-admin-pass', extraArgs = [], dataDir } = {}) {
  if (!dataDir) {
    dataDir = mkdtempSync(join(tmpdir(), 'kelvora-dash-'));
    await cli(dataDir, ['admin', 'create', 'admin', '--name', 'Training office'], `${adminPassword}\n`);
  }
  const dashboardDir = process.env.KELVORA_DASHBOARD_DIR || WEB_DIR;
  const child = spawn(serverBinary(), ['serve', '--listen', '127.0.0.1:0', '--data', dataDir,
    '--dashboard-dir', dashboardDir, '--no-request-log', ...extraArgs], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const base = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`kelvora-server did not start:\n${log}`)), 20000);
    child.stderr.on('data', (d) => {
      log += d;
      const m = /serving (https?:\/\/[^\s]+:\d+)\/Kelvora\//.exec(log);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`kelvora-server exited with ${code}:\n${log}`)); });
  });
  child.stderr.on('data', (d) => { if (process.env.KELVORA_LOG) process.stderr.write(d); });
  return {
    base, dataDir, adminPassword,
    dashboard: `${base}/dashboard/`,
    cli: (args, input) => cli(dataDir, args, input),
    // A device's form POST to one of the /Kelvora/ endpoints; the JSON reply.
    async device(endpoint, fields) {
      const res = await fetch(`${base}/Kelvora/${endpoint}`, { method: 'POST', body: new URLSearchParams(fields) });
      const text = await res.text();
      let json = null;
      try { json = JSON.parse(text); } catch { /* a refusal may be plain text */ }
      return { status: res.status, json, text };
    },
    // Stops the server and keeps its data folder.
    async stopOnly() {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await new Promise((r) => child.once('exit', r));
      }
    },
    async stop() {
      await this.stopOnly();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
