// Charts drawn by uPlot, loaded the first time a page needs one. Each chart has a text label
// for screen readers; the same figures are always in a table beside it.
import { h } from './ui.js';
import { locale, num } from './i18n.js';

let loading = null;
function uplot() {
  loading ??= new Promise((resolve, reject) => {
    const s = h('script', { src: 'vendor/uPlot.iife.min.js' });
    s.onload = () => resolve(window.uPlot);
    s.onerror = reject;
    document.head.append(s);
  });
  return loading;
}

const colours = ['#1f5fa8', '#c2571a', '#2e7d32'];

function box(label) {
  return h('figure', { class: 'chart', role: 'img', 'aria-label': label });
}

// The chart may be drawn before its page is shown, so it takes main's width, not its parent's.
function width() { return Math.max(280, Math.min(1000, document.getElementById('main').clientWidth - 64)); }

// series: [{label, values}] over days 'YYYY-MM-DD'.
export function lineChart(label, days, series) {
  const el = box(label);
  uplot().then((uPlot) => {
    const xs = days.map((d) => Date.parse(`${d}T00:00:00Z`) / 1000);
    const opts = {
      width: width(), height: 260,
      scales: { x: { time: true }, y: { range: [0, 100] } },
      legend: { live: false },
      axes: [{ values: (u, vals) => vals.map((v) => new Intl.DateTimeFormat(locale(), { month: 'short', day: 'numeric', timeZone: 'UTC' }).format(v * 1000)) },
        { values: (u, vals) => vals.map((v) => num(v)) }],
      series: [{ label: '' }, ...series.map((s, i) => ({ label: s.label, stroke: colours[i], width: 2, spanGaps: true, points: { show: true, size: 7 } }))],
    };
    new uPlot(opts, [xs, ...series.map((s) => s.values)], el);
  });
  return el;
}

// One bar per item and series; labels name the bars along the x axis.
export function barChart(label, names, series) {
  const el = box(label);
  uplot().then((uPlot) => {
    const xs = names.map((_, i) => i);
    // The second series is a narrower bar in front of the first, so both stay readable.
    const bars = (i) => uPlot.paths.bars({ size: [0.7 - 0.35 * i, 60] });
    const opts = {
      width: width(), height: 260,
      scales: { x: { time: false, range: [-0.5, names.length - 0.5] } },
      legend: { live: false },
      axes: [{ values: (u, vals) => vals.map((v) => names[v] ?? ''), rotate: 0 }, { values: (u, vals) => vals.map((v) => num(v)) }],
      series: [{ label: '' }, ...series.map((s, i) => ({ label: s.label, stroke: colours[i], fill: `${colours[i]}cc`, paths: bars(i), points: { show: false } }))],
    };
    new uPlot(opts, [xs, ...series.map((s) => s.values)], el);
  });
  return el;
}
