import { get } from '../api.js';
import { t, num } from '../i18n.js';
import { h, table, dateRange, defaultRange } from '../ui.js';
import { barChart } from '../chart.js';

export default async function signs(main, parts, params, go) {
  const range = { ...defaultRange(), ...params };
  if (parts[0]) return signTrainees(main, parts[0], range);
  const s = await get('signs', { from: range.from, to: range.to });
  const signLink = (sign, name) => h('a', { href: `#/signs/${encodeURIComponent(sign)}?from=${range.from}&to=${range.to}` }, name);
  const top = s.gain.slice(0, 15);
  const missedTop = s.missed.slice(0, 15);
  main.replaceChildren(
    h('h1', {}, t('nav.signs')),
    dateRange(range, (r) => go('signs', r)),
    h('section', { 'aria-labelledby': 'gain-title' }, h('h2', { id: 'gain-title' }, t('signs.gain')),
      top.length ? barChart(t('signs.gainChart'), top.map((g) => g.name), [
        { label: t('signs.gained'), values: top.map((g) => g.gained) }, { label: t('signs.lost'), values: top.map((g) => g.lost) }]) : null,
      table(t('signs.gain'), [
        { key: 'name', label: t('sign'), render: (r) => signLink(r.sign, r.name) },
        { key: 'gained', label: t('signs.gained'), num: true, render: (r) => num(r.gained) },
        { key: 'lost', label: t('signs.lost'), num: true, render: (r) => num(r.lost) },
        { key: 'compared', label: t('signs.compared'), num: true, render: (r) => num(r.compared) }], s.gain)),
    h('section', { 'aria-labelledby': 'conf-title' }, h('h2', { id: 'conf-title' }, t('signs.confusions')),
      table(t('signs.confusions'), [
        { key: 'asked', label: t('asked'), render: (r) => r.asked },
        { key: 'chosen', label: t('signs.takenFor'), render: (r) => r.chosen },
        { key: 'count', label: t('signs.times'), num: true, render: (r) => num(r.count) }], s.confusions)),
    h('section', { 'aria-labelledby': 'missed-title' }, h('h2', { id: 'missed-title' }, t('overview.missedMost')),
      missedTop.length ? barChart(t('signs.missedChart'), missedTop.map((m) => m.name), [
        { label: t('missed'), values: missedTop.map((m) => m.missed) }, { label: t('asked'), values: missedTop.map((m) => m.asked) }]) : null,
      table(t('overview.missedMost'), [
        { key: 'name', label: t('sign'), render: (r) => signLink(r.sign, r.name) },
        { key: 'missed', label: t('missed'), num: true, render: (r) => num(r.missed) },
        { key: 'asked', label: t('asked'), num: true, render: (r) => num(r.asked) }], s.missed)));
}

async function signTrainees(main, sign, range) {
  const data = await get(`signs/${encodeURIComponent(sign)}/trainees`, { from: range.from, to: range.to });
  const rows = Array.isArray(data) ? data : data.trainees ?? data.rows ?? [];
  main.replaceChildren(
    h('h1', {}, t('signs.whoMisses', { sign: data.name ?? sign })),
    h('p', {}, h('a', { href: `#/signs?from=${range.from}&to=${range.to}` }, t('signs.back'))),
    table(t('signs.whoMissesCaption'), [
      { key: 'id', label: t('id'), render: (r) => h('a', { href: `#/trainees/${encodeURIComponent(r.id)}` }, r.id) },
      { key: 'name', label: t('name') },
      { key: 'missed', label: t('missed'), num: true, render: (r) => num(r.missed) },
      { key: 'asked', label: t('asked'), num: true, render: (r) => num(r.asked) }], rows));
}
