// The dashboard's own strings, and numbers and dates in the chosen language's digits.
const LANGS = { en: { dir: 'ltr' }, ar: { dir: 'rtl', digits: 'arab' } };
let lang = 'en';
let strings = {};

export function language() { return lang; }

export async function setLanguage(next) {
  lang = LANGS[next] ? next : 'en';
  const res = await fetch(`i18n/${lang}.json`);
  strings = await res.json();
  localStorage.setItem('kd_lang', lang);
  document.documentElement.lang = lang;
  document.documentElement.dir = LANGS[lang].dir;
}

export function initialLanguage() {
  const saved = localStorage.getItem('kd_lang');
  if (saved && LANGS[saved]) return saved;
  return (navigator.language || 'en').startsWith('ar') ? 'ar' : 'en';
}

// t('key', {n: 3}) fills {n}; a missing key shows itself so that it is noticed.
export function t(key, vars = {}) {
  const text = strings[key] ?? key;
  return text.replace(/\{(\w+)\}/g, (_, k) => (k in vars ? vars[k] : `{${k}}`));
}

// The device's own variant of the language (en-GB orders dates its way), Arabic with
// Arabic-Indic digits.
export function locale() {
  const own = (navigator.languages || []).find((l) => l.toLowerCase().split('-')[0] === lang && !l.includes('-u-')) || lang;
  return LANGS[lang].digits ? `${own}-u-nu-${LANGS[lang].digits}` : own;
}

export function num(n, digits = 0) {
  if (n === null || n === undefined || Number.isNaN(n)) return '–';
  return new Intl.NumberFormat(locale(), { maximumFractionDigits: digits, minimumFractionDigits: 0 }).format(n);
}

export function signed(n, digits = 1) {
  if (n === null || n === undefined) return '–';
  return new Intl.NumberFormat(locale(), { maximumFractionDigits: digits, signDisplay: 'exceptZero' }).format(n);
}

// Times are shown in the browser's own time zone, which is the office's.
export function dateTime(ms) {
  if (!ms) return '–';
  return new Intl.DateTimeFormat(locale(), { dateStyle: 'medium', timeStyle: 'short' }).format(new Date(ms));
}

// A YYYY-MM-DD day, shown as that calendar day whatever the time zone.
// Older courses made on the command line may hold epoch milliseconds instead.
export function day(text) {
  if (!text) return '–';
  if (/^\d+$/.test(text)) return new Intl.DateTimeFormat(locale(), { dateStyle: 'medium' }).format(new Date(Number(text)));
  const [y, m, d] = text.split('-').map(Number);
  if (!d) return text;
  return new Intl.DateTimeFormat(locale(), { dateStyle: 'medium', timeZone: 'UTC' }).format(Date.UTC(y, m - 1, d));
}
