// Debian's chromium from PATH (or $CHROMIUM), driven by playwright-core; no browser download.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try { return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(); } catch { throw new Error('chromium is not on PATH (scripts/install-deps installs it)'); }
}

// Without the background-networking flags chromium keeps reaching for hosts it cannot reach.
export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}
