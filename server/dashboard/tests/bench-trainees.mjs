// How soon the Trainees page is painted over 10,000 trainees with 20 reports each.
// KELVORA_SERVER=build/release/server/kelvora-server node bench-trainees.mjs [trainees] [runs]
// One trainee's reports arrive through "sync_answers.jsp"; the database is then filled with
// copies of that trainee (python3's sqlite3), since hashing 10,000 passwords would take the
// run's whole time. Prints the median and worst of each measure.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch } from './browser.mjs';
import { startServer } from './server.mjs';
import { report, deviceLogin, sendReports } from './fixtures.mjs';

const TRAINEES = Number(process.argv[2] || 10000);
const RUNS = Number(process.argv[3] || 9);
const REPORTS = 20;
const DAY = 86400000;

let server = await startServer();
const dataDir = server.dataDir;
await server.cli(['user', 'create', 'b00001', '--name', 'Bench Trainee 1'], '91234\n');
const course = (await server.cli(['course', 'create', '--title', 'Bench course', '--lesson', 'Numbers'])).trim();
await server.cli(['course', 'enrol', course, 'b00001']);
const login = await deviceLogin(server, 'b00001', '91234');
const now = Date.now();
await sendReports(server, login.json.token, course, Array.from({ length: REPORTS }, (_, i) =>
  report({ quizType: i % 2, createdAt: now - (REPORTS - i) * DAY, wrong: [0, 1, 2, 3].slice(0, (i * 3) % 4) })));
// The dashboard fills its per-report figures on first use; let it, then copy them too.
await fetch(`${server.base}/dashboard/api/session`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ id: 'admin', password: server.adminPassword }) })
  .then(async (r) => fetch(`${server.base}/dashboard/api/overview`, { headers: { cookie: r.headers.get('set-cookie').split(';')[0] } }));
await server.stopOnly();

execFileSync('python3', ['-c', `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1]); n = int(sys.argv[2])
def cols(t): return [r[1] for r in db.execute(f"PRAGMA table_info({t})")]
uc, rc, fc = cols('users'), cols('reports'), cols('report_figures')
user = dict(zip(uc, db.execute("SELECT * FROM users WHERE user_id = 'b00001'").fetchone()))
reports = [dict(zip(rc, r)) for r in db.execute("SELECT * FROM reports WHERE user_ref = ?", (user['id'],))]
figures = {r[0]: dict(zip(fc, r)) for r in db.execute("SELECT * FROM report_figures WHERE user_ref = ?", (user['id'],))}
uid = db.execute("SELECT MAX(id) FROM users").fetchone()[0]; rid = db.execute("SELECT MAX(id) FROM reports").fetchone()[0]
ins = lambda t, c: f"INSERT INTO {t} ({','.join(c)}) VALUES ({','.join('?' * len(c))})"
for i in range(2, n + 1):
    uid += 1; name = f"b{i:05d}"
    db.execute(ins('users', uc), [dict(user, id=uid, user_key=name, user_id=name, name=f"Bench Trainee {i}")[c] for c in uc])
    for r in reports:
        rid += 1
        db.execute(ins('reports', rc), [dict(r, id=rid, user_ref=uid)[c] for c in rc])
        f = figures.get(r['id'])
        if f: db.execute(ins('report_figures', fc), [dict(f, report_id=rid, user_ref=uid)[c] for c in fc])
db.commit()
print(db.execute("SELECT COUNT(*) FROM users WHERE role = 0").fetchone()[0], "trainees,", db.execute("SELECT COUNT(*) FROM reports").fetchone()[0], "reports")
`, join(dataDir, 'kelvora.db'), String(TRAINEES)], { stdio: 'inherit' });

server = await startServer({ dataDir });
const browser = await launch();
const context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
const page = await context.newPage();
await page.goto(server.dashboard);
await page.fill('#signin-id', 'admin');
await page.fill('#signin-password', server.adminPassword);
await page.press('#signin-password', 'Enter');
await page.locator('main[data-route] h1').waitFor();

// From the start of navigation (a new document, so performance.now() counts from it) to the
// frame after the table's rows are in the page.
async function paintedAfterNavigation(hash) {
  await page.goto('about:blank');
  await page.goto(`${server.dashboard}${hash}`);
  await page.waitForSelector(`main[data-route="${hash}"] tbody tr`);
  return page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(() => r(performance.now())))));
}
// Within the page: a click on a column heading until the re-sorted rows are painted.
async function resorted(column) {
  const start = await page.evaluate(() => performance.now());
  await page.locator('th button', { hasText: column }).click();
  await page.waitForSelector('main[data-route*="sort="] tbody tr');
  const end = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(() => r(performance.now())))));
  return end - start;
}

const stats = (xs) => { const s = [...xs].sort((a, b) => a - b); return `median ${s[s.length >> 1].toFixed(0)} ms, worst ${s[s.length - 1].toFixed(0)} ms`; };
const load = [];
const sortGain = [];
for (let i = 0; i < RUNS; i++) {
  load.push(await paintedAfterNavigation('#/trainees'));
  sortGain.push(await resorted('Gain'));
}
const search = [];
for (let i = 0; i < RUNS; i++) search.push(await paintedAfterNavigation(`#/trainees?q=b0${i}9`));
console.log(`trainees page painted after navigation (${TRAINEES} trainees x ${REPORTS} reports, ${RUNS} runs): ${stats(load)}`);
console.log(`re-sorted by gain: ${stats(sortGain)}`);
console.log(`searched by id: ${stats(search)}`);
await browser.close();
await server.stop();
