// Development stand-in for kelvora-server's dashboard routes: serves ../web and canned,
// in-memory JSON so that the pages can be worked on without building the server.
// node mock-server.mjs [port]
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const WEB = fileURLToPath(new URL('../web/', import.meta.url));
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json', '.png': 'image/png' };
const CSP = "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; frame-ancestors 'none'";
const signs = [['Numbers/one', 'واحد'], ['Numbers/two', 'اثنان'], ['Colours/red', 'أحمر'], ['Days/monday', 'الاثنين'], ['Police/stop', 'قف']];
const categories = ['Numbers', 'Colours', 'Days', 'Police'];
const courses = [{ id: 1, title: 'Police signs', description: '', lessons: ['Numbers', 'Police'], tests: ['Numbers'], start: '2027-01-01', end: '2027-03-31', isDefault: true }];
const trainees = Array.from({ length: 120 }, (_, i) => ({ id: `t${String(i + 1).padStart(3, '0')}`, name: `Trainee ${i + 1}`, course: i % 3 ? 1 : null, disabled: false }));
const day0 = Date.UTC(2027, 0, 1);
const report = (t, n) => ({ id: n + 1, createdAt: day0 + n * 86400000 + 3600000 * 9, kind: n % 2, score: 50 + ((n * 7) % 50), correct: 10 + (n % 10), total: 20, grade: 'Good' });
const session = { user: { id: 'admin', name: 'Training office' }, csrf: 'c5rf' };
const sessions = new Set();

const view = (t) => ({ id: t.id, name: t.name, disabled: t.disabled, courses: courses.filter((c) => c.id === t.course).map(({ id, title }) => ({ id, title })) });
function send(res, status, body, headers = {}) {
  res.writeHead(status, { 'Content-Type': 'application/json', ...headers });
  res.end(body === undefined ? '' : JSON.stringify(body));
}

async function apiRoute(req, res, path, q, body) {
  const cookie = /kd_session=(\w+)/.exec(req.headers.cookie || '')?.[1];
  const signedIn = sessions.has(cookie);
  if (path === 'session') {
    if (req.method === 'POST') {
      const { id, password } = JSON.parse(body);
      if (id !== 'admin' || password !== 'admin-pass') return send(res, 401, { error: 'Wrong user ID or password' });
      const token = Math.random().toString(36).slice(2);
      sessions.add(token);
      return send(res, 200, session, { 'Set-Cookie': `kd_session=${token}; HttpOnly; SameSite=Strict; Path=/dashboard/` });
    }
    if (req.method === 'DELETE') { sessions.delete(cookie); return send(res, 204); }
    return signedIn ? send(res, 200, session) : send(res, 401, { error: 'Not signed in' });
  }
  if (!signedIn) return send(res, 401, { error: 'Not signed in' });
  if (req.method !== 'GET' && req.headers['x-csrf-token'] !== session.csrf) return send(res, 403, { error: 'Bad CSRF token' });
  const json = () => JSON.parse(body || '{}');
  let m;
  if (path === 'overview') {
    return send(res, 200, { trainees: trainees.length, tests: 240, pre: { average: 58.4, count: 120 }, post: { average: 81.2, count: 120 }, gain: 22.8,
      missedMost: signs.map(([sign, name], i) => ({ sign, name, missed: 40 - i * 6, asked: 90 })),
      series: Array.from({ length: 14 }, (_, i) => ({ day: `2027-01-${String(i + 1).padStart(2, '0')}`, pre: 50 + (i % 5) * 3, post: 70 + (i % 4) * 4 })) });
  }
  if (path === 'trainees' && req.method === 'GET') {
    let rows = trainees.map((t, i) => ({ ...view(t), lastActivity: day0 + i * 3600000, pre: 40 + (i % 30), post: 60 + (i % 35), gain: 20 + (i % 35) - (i % 30) }));
    if (q.get('q')) rows = rows.filter((r) => r.id.includes(q.get('q')) || r.name.toLowerCase().includes(q.get('q').toLowerCase()));
    if (q.get('course')) rows = rows.filter((r) => (q.get('course') === 'none' ? !r.courses.length : r.courses.some((c) => String(c.id) === q.get('course'))));
    const key = q.get('sort') || 'id';
    const dir = q.get('dir') === 'desc' ? -1 : 1;
    rows.sort((a, b) => (a[key] > b[key] ? dir : a[key] < b[key] ? -dir : 0));
    const page = Number(q.get('page') || 1);
    const pageSize = Number(q.get('pageSize') || 50);
    return send(res, 200, { total: rows.length, page, pageSize, rows: rows.slice((page - 1) * pageSize, page * pageSize) });
  }
  if ((m = path.match(/^trainees\/([^/]+)(?:\/reports\/(\d+))?$/)) && req.method === 'GET') {
    const t = trainees.find((x) => x.id === decodeURIComponent(m[1]));
    if (!t) return send(res, 404, { error: 'No such trainee' });
    const reports = Array.from({ length: 6 }, (_, n) => report(t, n));
    if (!m[2]) return send(res, 200, { ...view(t), reports });
    const r = reports.find((x) => x.id === Number(m[2]));
    return send(res, 200, { ...r, answers: signs.map(([sign, signName], i) => ({ sign, signName, asked: signName, chosen: i % 2 ? signs[(i + 1) % 5][1] : signName, right: signName, correct: !(i % 2) })) });
  }
  if (path === 'signs') {
    return send(res, 200, { gain: signs.map(([sign, name], i) => ({ sign, name, gained: 20 - i * 3, lost: i, compared: 60 })),
      confusions: [{ asked: 'واحد', chosen: 'اثنان', count: 12 }, { asked: 'أحمر', chosen: 'قف', count: 5 }],
      missed: signs.map(([sign, name], i) => ({ sign, name, missed: 40 - i * 6, asked: 90 })) });
  }
  if ((m = path.match(/^signs\/(.+)\/trainees$/))) {
    const sign = decodeURIComponent(m[1]);
    return send(res, 200, { sign, name: (signs.find((s) => s[0] === sign) || [])[1] ?? sign, trainees: trainees.slice(0, 5).map((t, i) => ({ id: t.id, name: t.name, missed: 5 - i, asked: 6 })) });
  }
  if (path === 'courses' && req.method === 'GET') {
    return send(res, 200, { courses: courses.map((c) => ({ ...c, trainees: trainees.filter((t) => t.course === c.id).length })), categories });
  }
  if (path === 'courses' && req.method === 'POST') { const c = { id: courses.length + 1, isDefault: false, ...json() }; courses.push(c); return send(res, 201, c); }
  if ((m = path.match(/^courses\/(\d+)$/)) && req.method === 'PUT') { Object.assign(courses.find((c) => c.id === Number(m[1])), json()); return send(res, 200, {}); }
  if ((m = path.match(/^courses\/(\d+)\/(enrol|remove)$/))) {
    for (const id of json().ids) { const t = trainees.find((x) => x.id === id); if (t) t.course = m[2] === 'enrol' ? Number(m[1]) : null; }
    return send(res, 200, {});
  }
  if (path === 'default-course') { const { id } = json(); courses.forEach((c) => { c.isDefault = c.id === id; }); return send(res, 200, {}); }
  if (path === 'unenrolled') return send(res, 200, { trainees: trainees.filter((t) => !t.course).map(({ id, name }) => ({ id, name })) });
  if (path === 'trainees' && req.method === 'POST') {
    const { id, name } = json();
    if (trainees.some((t) => t.id === id)) return send(res, 409, { error: `${id} already exists` });
    trainees.push({ id, name, course: null, disabled: false });
    return send(res, 201, { id, password: String(10000 + Math.floor(Math.random() * 90000)) });
  }
  if (path === 'trainees/import') {
    const created = [];
    const errors = [];
    body.split(/\r?\n/).forEach((line, i) => {
      if (!line.trim() || (i === 0 && line === 'id,name')) return;
      const [id, name] = line.split(',');
      if (!id || !name) errors.push({ line: i + 1, message: 'expected id,name' });
      else created.push({ id, name, password: String(10000 + i) });
    });
    if (errors.length) return send(res, 400, { error: 'Bad rows', errors });
    created.forEach(({ id, name }) => trainees.push({ id, name, course: null, disabled: false }));
    return send(res, 200, { created });
  }
  if ((m = path.match(/^trainees\/([^/]+)\/(reset-password|disable|enable)$/))) {
    const t = trainees.find((x) => x.id === decodeURIComponent(m[1]));
    if (!t) return send(res, 404, { error: 'No such trainee' });
    if (m[2] === 'reset-password') return send(res, 200, { password: '48213' });
    t.disabled = m[2] === 'disable';
    return send(res, 200, {});
  }
  if (path === 'export') {
    const csv = q.get('format') === 'json';
    res.writeHead(200, { 'Content-Type': csv ? 'application/json' : 'text/csv', 'Content-Disposition': `attachment; filename="reports.${csv ? 'json' : 'csv'}"` });
    return res.end(csv ? '[]\n' : 'trainee,report\n');
  }
  return send(res, 404, { error: 'Not found' });
}

http.createServer(async (req, res) => {
  const url = new URL(req.url, 'http://x');
  if (!url.pathname.startsWith('/dashboard/')) { res.writeHead(302, { Location: '/dashboard/' }); return res.end(); }
  const rest = url.pathname.slice('/dashboard/'.length);
  if (rest.startsWith('api/')) {
    let body = '';
    for await (const chunk of req) body += chunk;
    return apiRoute(req, res, rest.slice(4), url.searchParams, body);
  }
  const file = normalize(join(WEB, rest || 'index.html'));
  if (!file.startsWith(WEB)) { res.writeHead(404); return res.end(); }
  try {
    const data = await readFile(file);
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Content-Security-Policy': CSP });
    res.end(data);
  } catch { res.writeHead(404); res.end(); }
}).listen(Number(process.argv[2] || 0), '127.0.0.1', function () { console.log(`http://127.0.0.1:${this.address().port}/dashboard/`); });
