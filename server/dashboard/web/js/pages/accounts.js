import { api, post } from '../api.js';
import { t, num } from '../i18n.js';
import { h, table, field, say, errorBox, downloadLink } from '../ui.js';

const csvCell = (s) => (/[",\r\n]/.test(s) ? `"${String(s).replace(/"/g, '""')}"` : String(s));
const passwordsCsv = (rows) => ['id,name,password', ...rows.map((r) => [r.id, r.name, r.password].map(csvCell).join(','))].join('\r\n') + '\r\n';

// A generated password is shown here once; nothing keeps it after the page is left.
function shown(rows) {
  return h('div', { class: 'notice', role: 'alert' }, h('p', {}, t('accounts.onceOnly')),
    table(t('accounts.passwords'), [
      { key: 'id', label: t('id') }, { key: 'name', label: t('name') },
      { key: 'password', label: t('signIn.password'), render: (r) => h('code', { class: 'password' }, r.password) }], rows),
    downloadLink(t('accounts.downloadCsv'), 'passwords.csv', passwordsCsv(rows)));
}

function section(id, title, ...content) {
  return h('section', { 'aria-labelledby': id }, h('h2', { id }, title), ...content);
}

function registerOne() {
  const id = h('input', { name: 'id', required: true, autocomplete: 'off' });
  const name = h('input', { name: 'name', required: true, autocomplete: 'off' });
  const out = h('div', {});
  const form = h('form', { class: 'stack', onsubmit: async (e) => {
    e.preventDefault();
    try {
      const r = await post('trainees', { id: id.value.trim(), name: name.value.trim() });
      out.replaceChildren(shown([{ id: r.id, name: name.value.trim(), password: r.password }]));
      form.reset();
    } catch (err) { out.replaceChildren(errorBox(err)); }
  } }, h('div', { class: 'inline' }, field(t('id'), id), field(t('name'), name)), h('button', { type: 'submit' }, t('accounts.register')));
  return section('one-title', t('accounts.registerOne'), form, out);
}

function registerMany() {
  const file = h('input', { type: 'file', name: 'csv', accept: '.csv,text/csv', required: true });
  const out = h('div', { id: 'import-result' });
  const form = h('form', { class: 'stack', onsubmit: async (e) => {
    e.preventDefault();
    out.replaceChildren();
    try {
      const text = await file.files[0].text();
      const r = await api('POST', 'trainees/import', text, 'text/csv; charset=utf-8');
      out.replaceChildren(h('p', {}, t('accounts.created', { n: num(r.created.length) })), shown(r.created));
      form.reset();
    } catch (err) {
      const rows = err.body?.errors;
      out.replaceChildren(rows ? h('div', { role: 'alert', class: 'error' }, h('p', {}, t('accounts.importFailed')),
        h('ul', {}, rows.map((r) => h('li', {}, t('accounts.lineError', { line: num(r.line), message: r.message }))))) : errorBox(err));
    }
  } }, field(t('accounts.csvFile'), file, t('accounts.csvHint')), h('button', { type: 'submit' }, t('accounts.import')));
  return section('many-title', t('accounts.registerMany'), form, out);
}

function manage() {
  const id = h('input', { name: 'id', required: true, autocomplete: 'off' });
  const out = h('div', {});
  const act = (action) => async () => {
    if (!id.reportValidity()) return;
    const who = id.value.trim();
    try {
      const r = await post(`trainees/${encodeURIComponent(who)}/${action}`);
      if (action === 'reset-password') {
        out.replaceChildren(shown([{ id: who, name: '', password: r.password }]), h('p', {}, t('accounts.mustChange')));
      } else {
        out.replaceChildren(h('p', { class: 'ok', role: 'status' }, t(`accounts.${action}d`, { id: who })));
        say(t(`accounts.${action}d`, { id: who }));
      }
    } catch (err) { out.replaceChildren(errorBox(err)); }
  };
  return section('manage-title', t('accounts.manage'),
    h('form', { class: 'stack', onsubmit: (e) => e.preventDefault() }, field(t('id'), id),
      h('div', { class: 'inline' },
        h('button', { type: 'button', id: 'reset', onclick: act('reset-password') }, t('accounts.reset')),
        h('button', { type: 'button', id: 'disable', onclick: act('disable') }, t('accounts.disable')),
        h('button', { type: 'button', id: 'enable', onclick: act('enable') }, t('accounts.enable')))), out);
}

export default async function accounts(main, _parts, params) {
  const m = manage();
  main.replaceChildren(h('h1', {}, t('nav.accounts')), registerOne(), registerMany(), m);
  if (params.id) m.querySelector('input[name=id]').value = params.id;
}
