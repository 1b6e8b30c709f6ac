import { t } from '../i18n.js';
import { h, field, defaultRange } from '../ui.js';
import { query } from '../api.js';

// A plain link: the browser downloads the stream itself and shows its own progress.
export default async function exportPage(main) {
  const range = defaultRange();
  const from = h('input', { type: 'date', name: 'from', value: range.from });
  const to = h('input', { type: 'date', name: 'to', value: range.to });
  const format = (value, checked) => h('label', { class: 'choice' },
    h('input', { type: 'radio', name: 'format', value, checked }), value.toUpperCase());
  const link = h('a', { class: 'button', id: 'export-link' }, t('export.download'));
  const form = h('form', { class: 'stack' },
    h('div', { class: 'inline' }, field(t('from'), from), field(t('to'), to)),
    h('fieldset', {}, h('legend', {}, t('export.format')), format('csv', true), format('json', false)),
    link);
  const update = () => {
    const fmt = form.querySelector('input[name=format]:checked').value;
    link.href = `api/export?${query({ from: from.value, to: to.value, format: fmt })}`;
    link.setAttribute('download', `reports-${from.value || 'start'}-${to.value || 'end'}.${fmt}`);
  };
  form.addEventListener('input', update);
  form.addEventListener('submit', (e) => e.preventDefault());
  update();
  main.replaceChildren(h('h1', {}, t('nav.export')), h('p', {}, t('export.intro')), form);
}
