// Small DOM helpers: every page builds its elements with h() and tables with table().
import { t } from './i18n.js';

export function h(tag, attrs = {}, ...children) {
  const node = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (v === false || v === null || v === undefined) continue;
    if (k.startsWith('on')) node.addEventListener(k.slice(2), v);
    else if (k === 'class') node.className = v;
    else if (k in node && typeof v !== 'string') node[k] = v;
    else node.setAttribute(k, v === true ? '' : v);
  }
  for (const c of children.flat()) if (c !== null && c !== undefined && c !== false) node.append(c.nodeType ? c : String(c));
  return node;
}

// columns: [{key, label, render?, sort?, num?}]; sort: {key, dir, onSort} makes headers buttons.
export function table(caption, columns, rows, sort) {
  const head = columns.map((c) => {
    const attrs = { scope: 'col', class: c.num ? 'num' : '' };
    if (!sort || !c.sort) return h('th', attrs, c.label);
    const active = sort.key === c.key;
    attrs['aria-sort'] = active ? (sort.dir === 'asc' ? 'ascending' : 'descending') : 'none';
    const next = active && sort.dir === 'asc' ? 'desc' : 'asc';
    return h('th', attrs, h('button', { type: 'button', class: 'sort', onclick: () => sort.onSort(c.key, next) },
      c.label, h('span', { 'aria-hidden': 'true', class: 'arrow' }, active ? (sort.dir === 'asc' ? '▲' : '▼') : '')));
  });
  const body = rows.length
    ? rows.map((r) => h('tr', {}, columns.map((c) => h('td', { class: c.num ? 'num' : '' }, c.render ? c.render(r) : r[c.key]))))
    : [h('tr', {}, h('td', { colspan: columns.length, class: 'empty' }, t('none')))];
  return h('div', { class: 'table-wrap' }, h('table', {}, h('caption', {}, caption), h('thead', {}, h('tr', {}, head)), h('tbody', {}, body)));
}

export function field(label, input, hint) {
  const id = input.id || (input.id = `f${Math.random().toString(36).slice(2, 9)}`);
  const hintEl = hint ? h('span', { class: 'hint', id: `${id}-hint` }, hint) : null;
  if (hintEl) input.setAttribute('aria-describedby', hintEl.id);
  return h('div', { class: 'field' }, h('label', { for: id }, label), input, hintEl);
}

export function dateRange(range, onChange) {
  const from = h('input', { type: 'date', name: 'from', value: range.from, required: true });
  const to = h('input', { type: 'date', name: 'to', value: range.to, required: true });
  const form = h('form', { class: 'inline', onsubmit: (e) => { e.preventDefault(); onChange({ from: from.value, to: to.value }); } },
    field(t('from'), from), field(t('to'), to), h('button', { type: 'submit' }, t('show')));
  return form;
}

export function defaultRange(days = 30) {
  const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  const to = new Date();
  const from = new Date(to.getTime() - (days - 1) * 86400000);
  return { from: iso(from), to: iso(to) };
}

export function say(text) {
  const s = document.getElementById('status');
  s.textContent = '';
  setTimeout(() => { s.textContent = text; }, 30);
}

export function errorBox(err) {
  return h('p', { class: 'error', role: 'alert' }, err?.message || String(err));
}

export function downloadLink(label, filename, text, type = 'text/csv') {
  return h('a', { class: 'button', download: filename, href: `data:${type};charset=utf-8,${encodeURIComponent(text)}` }, label);
}
