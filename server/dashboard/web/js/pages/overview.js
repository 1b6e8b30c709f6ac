import { get } from '../api.js';
import { t, num, signed, day } from '../i18n.js';
import { h, table, dateRange, defaultRange } from '../ui.js';
import { lineChart } from '../chart.js';

export default async function overview(main, _parts, params, go) {
  const range = { ...defaultRange(), ...params };
  const o = await get('overview', { from: range.from, to: range.to });
  // The chart spans the whole period chosen, days without tests left empty.
  const byDay = new Map(o.series.map((s) => [s.day, s]));
  const days = everyDay(range.from, range.to, o.series.map((s) => s.day));
  const card = (label, value, sub) => h('div', { class: 'card' }, h('dt', {}, label), h('dd', {}, value, sub ? h('small', {}, sub) : null));
  const score = (s) => (s.count ? `${num(s.average, 1)}%` : '–');
  main.replaceChildren(
    h('h1', {}, t('nav.overview')),
    dateRange(range, (r) => go('overview', r)),
    h('dl', { class: 'cards' },
      card(t('overview.trainees'), num(o.trainees)),
      card(t('overview.tests'), num(o.tests)),
      card(t('overview.pre'), score(o.pre), t('overview.count', { n: num(o.pre.count) })),
      card(t('overview.post'), score(o.post), t('overview.count', { n: num(o.post.count) })),
      card(t('overview.gain'), o.gain === null ? '–' : signed(o.gain))),
    h('h2', {}, t('overview.chart')),
    lineChart(t('overview.chartLabel', { from: day(range.from), to: day(range.to) }), days,
      [{ label: t('kind.pre'), values: days.map((d) => byDay.get(d)?.pre ?? null) }, { label: t('kind.post'), values: days.map((d) => byDay.get(d)?.post ?? null) }]),
    h('details', {}, h('summary', {}, t('overview.chartTable')),
      table(t('overview.chart'), [
        { key: 'day', label: t('day'), render: (r) => day(r.day) },
        { key: 'pre', label: t('kind.pre'), num: true, render: (r) => num(r.pre, 1) },
        { key: 'post', label: t('kind.post'), num: true, render: (r) => num(r.post, 1) }], o.series)),
    h('h2', {}, t('overview.missedMost')),
    table(t('overview.missedMost'), [
      { key: 'name', label: t('sign'), render: (r) => h('a', { href: `#/signs/${encodeURIComponent(r.sign)}?from=${range.from}&to=${range.to}` }, r.name) },
      { key: 'missed', label: t('missed'), num: true, render: (r) => num(r.missed) },
      { key: 'asked', label: t('asked'), num: true, render: (r) => num(r.asked) }], o.missedMost));
}

function everyDay(from, to, seen) {
  const out = [];
  const end = Date.parse(`${to}T00:00:00Z`);
  for (let d = Date.parse(`${from}T00:00:00Z`); d <= end && out.length < 3660; d += 86400000) out.push(new Date(d).toISOString().slice(0, 10));
  return out.length ? out : seen;
}
