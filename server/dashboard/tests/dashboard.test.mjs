// The dashboard in Debian's chromium against a real kelvora-server: every page, the flows an
// office runs, what devices then see, the Arabic layout, the keyboard alone and axe-core.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { launch } from './browser.mjs';
import { startServer } from './server.mjs';
import { report, deviceLogin, sendReports, isoDay, SIGNS } from './fixtures.mjs';

const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const PAGES = [['Overview', 'نظرة عامة'], ['Trainees', 'المتدربون'], ['Signs', 'الإشارات'], ['Courses', 'الدورات'], ['Accounts', 'الحسابات'], ['Export', 'التصدير']];
const DAY = 86400000;
let server;
let browser;
let courseId;

before(async () => {
  server = await startServer();
  browser = await launch();
  // One trainee with a pre- and a post-training test, as a device would send them.
  await server.cli(['user', 'create', 'seed1', '--name', 'Seed Trainee'], '40213\n');
  courseId = (await server.cli(['course', 'create', '--title', 'Seeded course', '--lesson', 'Numbers', '--test', 'pretest', '--test', 'posttest'])).trim();
  await server.cli(['course', 'enrol', courseId, 'seed1']);
  const login = await deviceLogin(server, 'seed1', '40213');
  assert.ok(login.json?.token, login.text);
  const now = Date.now();
  await sendReports(server, login.json.token, courseId, [
    report({ quizType: 0, createdAt: now - 2 * DAY, wrong: [0, 1, 2] }),
    report({ quizType: 1, createdAt: now - DAY, wrong: [0] }),
  ]);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// A page whose script errors and CSP refusals fail the test that made them.
async function openPage({ lang = 'en' } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1200, height: 900 } });
  if (lang === 'ar') await context.addInitScript(() => localStorage.setItem('kd_lang', 'ar'));
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(e.message));
  // Refusals the tests provoke (a wrong password, a bad CSV row) are answers, not faults.
  page.on('console', (m) => { if (m.type() === 'error' && !/the server responded with a status of 4\d\d/.test(m.text())) page.problems.push(m.text()); });
  await page.goto(server.dashboard);
  await page.locator('#signin-id').waitFor();
  return page;
}

async function signIn(page, password = server.adminPassword) {
  await page.fill('#signin-id', 'admin');
  await page.fill('#signin-password', password);
  await page.locator('form.signin button[type=submit]').click();
}

async function signedInPage(opts) {
  const page = await openPage(opts);
  await signIn(page);
  await page.locator('h1', { hasText: opts?.lang === 'ar' ? 'نظرة عامة' : 'Overview' }).waitFor();
  return page;
}

async function heading(page, text) {
  await page.locator('main h1', { hasText: text }).waitFor();
}

async function done(page) {
  assert.deepEqual(page.problems, []);
  await page.context().close();
}

test('sign-in refuses a wrong password and lets the administrator in', async () => {
  const page = await openPage();
  await signIn(page, 'not the password');
  await page.locator('#signin-error [role=alert]').waitFor();
  assert.match(await page.textContent('#signin-error'), /Wrong user ID or password/);
  await signIn(page);
  await heading(page, 'Overview');
  // The session survives a reload; signing out ends it.
  await page.reload();
  await heading(page, 'Overview');
  await page.click('#signout');
  await page.locator('#signin-id').waitFor();
  await page.reload();
  await page.locator('#signin-id').waitFor();
  await done(page);
});

test('every page shows the seeded trainee\'s figures', async () => {
  const page = await signedInPage();
  // Overview: one trainee, two tests, a chart drawn.
  const cards = await page.locator('.cards').innerText();
  assert.match(cards, /Tests taken\s+2/);
  await page.locator('figure.chart canvas').first().waitFor();

  await page.click('nav >> text=Trainees');
  await heading(page, 'Trainees');
  await page.fill('input[name=q]', 'seed');
  await page.press('input[name=q]', 'Enter');
  await page.locator('tbody tr', { hasText: 'Seed Trainee' }).waitFor();
  assert.match(await page.locator('tbody tr', { hasText: 'Seed Trainee' }).innerText(), /Seeded course/);

  await page.click('tbody >> text=seed1');
  await heading(page, 'Seed Trainee');
  const rows = page.locator('table').first().locator('tbody tr');
  assert.equal(await rows.count(), 2);
  assert.match(await rows.allInnerTexts().then((t) => t.join('\n')), /Pre-training[\s\S]*Post-training|Post-training[\s\S]*Pre-training/);
  await rows.first().locator('a').click();
  await page.locator('#answers-title').waitFor();
  assert.equal(await page.locator('section table tbody tr').count(), SIGNS.length);

  await page.click('nav >> text=Signs');
  await heading(page, 'Signs');
  await page.locator('#gain-title').waitFor();
  // واحد was missed in both tests: it opens the trainees who miss it.
  await page.locator('section', { has: page.locator('#missed-title') }).locator('a', { hasText: SIGNS[0][1] }).click();
  await page.locator('main h1', { hasText: 'Trainees who miss' }).waitFor();
  await page.locator('tbody tr', { hasText: 'seed1' }).waitFor();

  await page.click('nav >> text=Courses');
  await heading(page, 'Courses');
  await page.locator('tbody tr', { hasText: 'Seeded course' }).waitFor();
  await page.click('nav >> text=Accounts');
  await heading(page, 'Accounts');
  await page.click('nav >> text=Export');
  await heading(page, 'Export');
  await done(page);
});

test('a page left before its answer came stays replaced by the one navigated to', async () => {
  const page = await signedInPage();
  await page.route('**/dashboard/api/trainees?*', async (route) => {
    await new Promise((r) => setTimeout(r, 400));
    await route.continue().catch(() => {});
  });
  await page.evaluate(() => { location.hash = '#/trainees'; });
  await page.waitForSelector('main:not([data-route]) .loading');
  await page.evaluate(() => { location.hash = '#/export'; });
  await heading(page, 'Export');
  await page.waitForTimeout(800);
  assert.equal(await page.locator('main h1').textContent(), 'Export');
  await done(page);
});

test('a course made on the Courses page reaches an enrolled trainee\'s device', async () => {
  await server.cli(['user', 'create', 'enrol1', '--name', 'To Enrol'], '51234\n');
  const page = await signedInPage();
  await page.click('nav >> text=Courses');
  await heading(page, 'Courses');
  await page.fill('input[name=title]', 'Road signs');
  await page.fill('textarea[name=description]', 'Signs for traffic duty');
  await page.locator('input[name=lesson]').first().check();
  await page.locator('input[name=test]').first().check();
  await page.fill('input[name=start]', isoDay(Date.now()));
  await page.click('text=Create course');
  await page.locator('tbody tr', { hasText: 'Road signs' }).waitFor();

  await page.selectOption('#enrol-title ~ form select', { label: 'Road signs' });
  await page.fill('textarea[name=ids]', 'enrol1');
  await page.click('#enrol');
  await page.locator('tbody tr', { hasText: 'Road signs' }).locator('a', { hasText: /^1$/ }).waitFor();

  const login = await deviceLogin(server, 'enrol1', '51234');
  assert.ok(login.json?.token, login.text);
  const course = await server.device('my_course.jsp', { token: login.json.token });
  assert.equal(course.status, 200, course.text);
  assert.equal(course.json.courseInfo.title, 'Road signs', course.text);

  // Removing them leaves the device not enrolled, and lists them among those with no course.
  await page.selectOption('#enrol-title ~ form select', { label: 'Road signs' });
  await page.fill('textarea[name=ids]', 'enrol1');
  await page.click('#remove');
  await page.locator('section', { has: page.locator('#unenrolled-title') }).locator('tr', { hasText: 'enrol1' }).waitFor();
  await done(page);
});

test('fifty trainees from a CSV file get passwords shown once, and one of them logs in', async () => {
  const page = await signedInPage();
  await page.click('nav >> text=Accounts');
  await heading(page, 'Accounts');
  const file = page.locator('input[type=file]');

  // A bad row registers nobody and names its line.
  await file.setInputFiles({ name: 'bad.csv', mimeType: 'text/csv', buffer: Buffer.from('b001,First\nb002,Second\nb003\n') });
  await page.click('text=Register all');
  await page.locator('#import-result [role=alert]').waitFor();
  assert.match(await page.textContent('#import-result'), /Line 3/);

  const rows = Array.from({ length: 50 }, (_, i) => `c${String(i + 1).padStart(3, '0')},Course Trainee ${i + 1}`);
  await file.setInputFiles({ name: 'trainees.csv', mimeType: 'text/csv', buffer: Buffer.from(`${rows.join('\n')}\n`) });
  await page.click('text=Register all');
  await page.locator('#import-result', { hasText: '50 trainees registered' }).waitFor();
  assert.equal(await page.locator('#import-result tbody tr').count(), 50);

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#import-result >> text=Download the passwords')]);
  const lines = (await readFile(await download.path(), 'utf8')).trim().split(/\r?\n/);
  assert.equal(lines[0], 'id,name,password');
  assert.equal(lines.length, 51);
  const [id, , password] = lines[17].split(',');
  const login = await deviceLogin(server, id, password);
  assert.ok(login.json?.token, login.text);
  assert.equal(login.json.needChangePass, true);

  const bad = await deviceLogin(server, 'b001', 'anything');
  assert.ok(!bad.json?.token);
  await done(page);
});

test('a reset password works once on the device, which must change it; a disabled account is refused', async () => {
  await server.cli(['user', 'create', 'acct1', '--name', 'Account Trainee'], '62345\n');
  const page = await signedInPage();
  await page.click('nav >> text=Accounts');
  await heading(page, 'Accounts');
  const manage = page.locator('section', { has: page.locator('#manage-title') });
  await manage.locator('input[name=id]').fill('acct1');
  await manage.locator('#reset').click();
  const password = (await manage.locator('code.password').textContent()).trim();
  assert.match(await manage.innerText(), /must change this password/);
  assert.ok(!(await deviceLogin(server, 'acct1', '62345')).json?.token, 'the old password still works');
  const login = await deviceLogin(server, 'acct1', password);
  assert.ok(login.json?.token, login.text);
  assert.equal(login.json.needChangePass, true);

  await manage.locator('#disable').click();
  await manage.locator('p.ok', { hasText: 'disabled' }).waitFor();
  const refused = await deviceLogin(server, 'acct1', password);
  assert.ok(!refused.json?.token, refused.text);
  await manage.locator('#enable').click();
  await manage.locator('p.ok', { hasText: 'log in again' }).waitFor();
  assert.ok((await deviceLogin(server, 'acct1', password)).json?.token);
  await done(page);
});

test('the export downloads what "report export" writes', async () => {
  const page = await signedInPage();
  await page.click('nav >> text=Export');
  await heading(page, 'Export');
  const from = isoDay(Date.now() - 10 * DAY);
  const to = isoDay(Date.now());
  await page.fill('input[name=from]', from);
  await page.fill('input[name=to]', to);
  for (const format of ['csv', 'json']) {
    await page.check(`input[value=${format}]`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export-link')]);
    const got = await readFile(await download.path(), 'utf8');
    const want = await server.cli(['report', 'export', '--from', from, '--to', to, '--format', format]);
    assert.equal(got, want, format);
    assert.match(got, /seed1/);
  }
  await done(page);
});

test('Arabic mirrors the layout and shows Arabic-Indic digits', async () => {
  const page = await signedInPage();
  await page.click('#lang');
  await heading(page, 'نظرة عامة');
  assert.equal(await page.getAttribute('html', 'dir'), 'rtl');
  assert.equal(await page.getAttribute('html', 'lang'), 'ar');
  const brand = await page.locator('#brand').boundingBox();
  const nav = await page.locator('#nav').boundingBox();
  assert.ok(brand.x > nav.x, 'the brand stands at the right of the navigation');
  assert.match(await page.locator('.cards').innerText(), /[٠-٩]/);

  await page.click('nav >> text=المتدربون');
  await heading(page, 'المتدربون');
  const ths = page.locator('thead th');
  const first = await ths.first().boundingBox();
  const last = await ths.last().boundingBox();
  assert.ok(first.x > last.x, 'the first column is on the right');
  assert.match(await page.locator('.pager').innerText(), /[٠-٩]/);
  // The choice is kept for the next visit.
  await page.reload();
  await heading(page, 'المتدربون');
  await done(page);
});

// Tabs forward until the focused element matches; fails after a bounded number of presses.
async function tabTo(page, matches, limit = 60, key = 'Tab', arg = null) {
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press(key);
    const hit = await page.evaluate(matches, arg);
    if (hit) return;
  }
  throw new Error(`not reached by Tab: ${matches}`);
}

async function focusIsVisible(page) {
  return page.evaluate(() => {
    const s = getComputedStyle(document.activeElement);
    return s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0;
  });
}

test('every page is reached and used with the keyboard alone', async () => {
  const page = await openPage();
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'skip');
  assert.ok(await focusIsVisible(page), 'the skip link shows its focus');
  await tabTo(page, () => document.activeElement.id === 'signin-id');
  await page.keyboard.type('admin');
  await page.keyboard.press('Tab');
  await page.keyboard.type(server.adminPassword);
  await page.keyboard.press('Enter');
  await heading(page, 'Overview');

  for (const [name] of PAGES) {
    // From the page's heading back into the navigation.
    await tabTo(page, (n) => document.activeElement.matches?.('nav a') && document.activeElement.textContent === n, 20, 'Shift+Tab', name);
    assert.ok(await focusIsVisible(page), `the ${name} link shows its focus`);
    await page.keyboard.press('Enter');
    await page.locator(`main[data-route="#/${name.toLowerCase()}"] h1`, { hasText: name }).waitFor();
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'H1', 'focus moves to the new page');
  }

  // Sorting and paging the trainees, one to a page so that there are pages whatever ran before.
  await server.cli(['user', 'create', 'kbd0', '--name', 'Another Trainee'], '84567\n');
  await page.evaluate(() => { location.hash = '#/trainees?pageSize=1'; });
  await heading(page, 'Trainees');
  await tabTo(page, () => document.activeElement.matches('th button') && document.activeElement.textContent.startsWith('Name'));
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => location.hash.includes('sort=name'));
  await page.locator('th[aria-sort=ascending]', { hasText: 'Name' }).waitFor();
  await tabTo(page, () => document.activeElement.matches('.pager button') && document.activeElement.textContent === 'Next');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => location.hash.includes('page=2'));

  // Registering a trainee.
  await page.evaluate(() => { location.hash = '#/accounts'; });
  await heading(page, 'Accounts');
  await tabTo(page, () => document.activeElement.matches('#one-title ~ form input[name=id]'));
  await page.keyboard.type('kbd1');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Keyboard Trainee');
  await page.keyboard.press('Enter');
  await page.locator('#one-title ~ div code.password').waitFor();

  // Downloading the export.
  await page.evaluate(() => { location.hash = '#/export'; });
  await heading(page, 'Export');
  await tabTo(page, () => document.activeElement.id === 'export-link');
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
  assert.match(download.suggestedFilename(), /\.csv$/);
  await done(page);
});

async function axeScan(page) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('axe-core finds no serious or critical violation on any page, in English or Arabic', async () => {
  for (const lang of ['en', 'ar']) {
    const page = await openPage({ lang });
    const found = { signIn: await axeScan(page) };
    await signIn(page);
    await heading(page, lang === 'ar' ? 'نظرة عامة' : 'Overview');
    const routes = ['overview', 'trainees', 'trainees/seed1', 'signs', `signs/${encodeURIComponent(SIGNS[0][0])}`, 'courses', 'accounts', 'export'];
    for (const r of routes) {
      await page.evaluate((hash) => { location.hash = hash; }, `#/${r}`);
      await page.locator(`main[data-route="#/${r}"] h1`).waitFor();
      await page.waitForLoadState('networkidle');
      found[r] = await axeScan(page);
    }
    for (const [r, v] of Object.entries(found)) assert.deepEqual(v, [], `${lang} ${r}`);
    await done(page);
  }
});
