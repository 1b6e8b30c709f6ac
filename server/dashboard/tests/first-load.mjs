// Bytes transferred for the dashboard's first load, as Chromium counts them on the wire
// (headers and bodies, compressed where the server compresses).
// KELVORA_SERVER=build/…/kelvora-server node first-load.mjs
import { launch } from './browser.mjs';
import { startServer } from './server.mjs';

const server = await startServer();
const browser = await launch();
try {
  const page = await (await browser.newContext()).newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  let responses = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; responses += 1; });
  await page.goto(server.dashboard);
  await page.locator('#signin-id').waitFor();
  await page.waitForLoadState('networkidle');
  console.log(`sign-in page: ${(bytes / 1000).toFixed(1)} kB in ${responses} responses`);
  await page.fill('#signin-id', 'admin');
  await page.fill('#signin-password', server.adminPassword);
  await page.press('#signin-password', 'Enter');
  await page.locator('main[data-route] figure.chart canvas').waitFor();
  await page.waitForLoadState('networkidle');
  console.log(`signed in, overview with its chart: ${(bytes / 1000).toFixed(1)} kB in ${responses} responses`);
} finally {
  await browser.close();
  await server.stop();
}
