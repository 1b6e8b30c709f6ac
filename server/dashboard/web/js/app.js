// The dashboard's shell: sign-in, the navigation and a hash router (#/page/part?query).
import { t, setLanguage, initialLanguage, language } from './i18n.js';
import { h, errorBox } from './ui.js';
import { signIn, signOut, currentSession, onSignedOut } from './api.js';
import overview from './pages/overview.js';
import trainees from './pages/trainees.js';
import trainee from './pages/trainee.js';
import signs from './pages/signs.js';
import courses from './pages/courses.js';
import accounts from './pages/accounts.js';
import exportPage from './pages/export.js';

const PAGES = [
  ['overview', overview], ['trainees', trainees], ['signs', signs],
  ['courses', courses], ['accounts', accounts], ['export', exportPage],
];
let user = null;
const main = document.getElementById('main');

function route() {
  const [path, q = ''] = location.hash.replace(/^#\/?/, '').split('?');
  const parts = path.split('/').filter(Boolean).map(decodeURIComponent);
  return { parts, params: Object.fromEntries(new URLSearchParams(q)) };
}

export function go(path, params) {
  const q = params ? new URLSearchParams(Object.entries(params).filter(([, v]) => v !== '' && v != null)).toString() : '';
  location.hash = `#/${path}${q ? `?${q}` : ''}`;
}

function shell() {
  document.getElementById('skip').textContent = t('skip');
  document.getElementById('brand').textContent = t('brand');
  document.getElementById('who').textContent = user ? user.name : '';
  document.getElementById('lang').textContent = language() === 'ar' ? 'English' : 'العربية';
  document.getElementById('lang').setAttribute('lang', language() === 'ar' ? 'en' : 'ar');
  document.getElementById('signout').textContent = t('signOut');
  document.getElementById('top').hidden = !user;
  document.getElementById('nav').setAttribute('aria-label', t('nav.label'));
  const current = route().parts[0] || 'overview';
  document.getElementById('nav').replaceChildren(h('ul', {}, PAGES.map(([name]) =>
    h('li', {}, h('a', { href: `#/${name}`, 'aria-current': name === current ? 'page' : false }, t(`nav.${name}`))))));
}

// Each page builds into a detached view; only the latest navigation's view is shown, so a slow
// answer for a page already left cannot replace the one the user went on to.
let renders = 0;
async function render(focus = true) {
  const gen = ++renders;
  shell();
  if (!user) return renderSignIn();
  const { parts, params } = route();
  let page = PAGES.find(([n]) => n === (parts[0] || 'overview'))?.[1] ?? overview;
  if (parts[0] === 'trainees' && parts[1]) page = trainee;
  delete main.dataset.route;
  main.replaceChildren(h('p', { class: 'loading' }, t('loading')));
  const view = h('div', {});
  try {
    await page(view, parts.slice(1), params, go);
  } catch (err) {
    if (!user) return;
    view.replaceChildren(h('h1', {}, t('error')), errorBox(err));
  }
  if (gen !== renders) return;
  main.replaceChildren(...view.childNodes);
  main.dataset.route = location.hash;
  const heading = main.querySelector('h1');
  document.title = `${heading ? heading.textContent : ''} – ${t('brand')}`;
  // A page may name what should have focus (a report's answers); otherwise its heading.
  const target = main.querySelector('[data-focus]') || heading;
  if (focus && target) { target.tabIndex = -1; target.focus(); }
}

function renderSignIn() {
  document.title = `${t('signIn.title')} – ${t('brand')}`;
  const id = h('input', { id: 'signin-id', name: 'id', autocomplete: 'username', required: true });
  const pw = h('input', { id: 'signin-password', name: 'password', type: 'password', autocomplete: 'current-password', required: true });
  const msg = h('div', { id: 'signin-error' });
  const form = h('form', { class: 'signin', onsubmit: async (e) => {
    e.preventDefault();
    msg.replaceChildren();
    try {
      user = await signIn(id.value.trim(), pw.value);
      render();
    } catch (err) {
      const key = { 401: 'signIn.bad', 403: 'signIn.forbidden', 429: 'signIn.wait' }[err.status];
      msg.replaceChildren(errorBox(key ? t(key) : err));
      pw.select();
    }
  } },
  h('div', { class: 'field' }, h('label', { for: id.id }, t('signIn.id')), id),
  h('div', { class: 'field' }, h('label', { for: pw.id }, t('signIn.password')), pw),
  msg, h('button', { type: 'submit' }, t('signIn.submit')));
  const langBtn = h('button', { type: 'button', class: 'link', lang: language() === 'ar' ? 'en' : 'ar', onclick: () => switchLanguage() },
    language() === 'ar' ? 'English' : 'العربية');
  main.replaceChildren(h('section', { class: 'signin-box' }, h('h1', {}, t('signIn.title')), form, langBtn));
}

async function switchLanguage() {
  await setLanguage(language() === 'ar' ? 'en' : 'ar');
  render(false);
}

onSignedOut.handler = () => { user = null; render(); };
document.getElementById('lang').addEventListener('click', switchLanguage);
document.getElementById('signout').addEventListener('click', async () => { await signOut(); user = null; location.hash = ''; render(); });
window.addEventListener('hashchange', () => render());
// The skip link moves focus without touching the route in the address.
document.getElementById('skip').addEventListener('click', (e) => { e.preventDefault(); main.focus(); });

await setLanguage(initialLanguage());
user = await currentSession().catch(() => null);
render(false);
