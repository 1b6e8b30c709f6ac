// Screenshots of every page in English and Arabic for the README (docs/dashboard/).
// KELVORA_SERVER=build/…/kelvora-server node screenshots.mjs
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { launch } from './browser.mjs';
import { startServer } from './server.mjs';
import { seedOffice, SIGNS } from './fixtures.mjs';

const OUT = fileURLToPath(new URL('../../../docs/dashboard/', import.meta.url));
mkdirSync(OUT, { recursive: true });
const server = await startServer();
const browser = await launch();
try {
  await seedOffice(server, 10);
  for (const lang of ['en', 'ar']) {
    const context = await browser.newContext({ viewport: { width: 1100, height: 760 }, deviceScaleFactor: 0.7 });
    await context.addInitScript((l) => localStorage.setItem('kd_lang', l), lang);
    const page = await context.newPage();
    await page.goto(server.dashboard);
    await page.locator('#signin-id').waitFor();
    await page.fill('#signin-id', 'admin');
    await page.screenshot({ path: `${OUT}signin-${lang}.png` });
    await page.fill('#signin-password', server.adminPassword);
    await page.press('#signin-password', 'Enter');
    await page.locator('main[data-route] h1').waitFor();
    const pages = { overview: 'overview', trainees: 'trainees', trainee: 'trainees/p004', signs: 'signs',
      sign: `signs/${encodeURIComponent(SIGNS[1][0])}`, courses: 'courses', accounts: 'accounts', export: 'export' };
    for (const [name, route] of Object.entries(pages)) {
      await page.evaluate((r) => { location.hash = r; }, `#/${route}`);
      await page.locator(`main[data-route="#/${route}"] h1`).waitFor();
      if (name === 'trainee') {
        await page.locator('tbody a').first().click();
        await page.locator('#answers-title').waitFor();
        await page.evaluate(() => window.scrollTo(0, 0));
      }
      await page.waitForLoadState('networkidle');
      await page.waitForTimeout(150);
      await page.screenshot({ path: `${OUT}${name}-${lang}.png` });
    }
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
console.log(`screenshots in ${OUT}`);
