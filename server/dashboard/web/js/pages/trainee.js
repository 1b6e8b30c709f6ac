import { get } from '../api.js';
import { t, num, dateTime } from '../i18n.js';
import { h, table } from '../ui.js';

// The server sends the device's quiz type (0 pre-training, 1 post-training) and grade key.
const kind = (k) => t(`kind.${{ 0: 'pre', 1: 'post' }[k] ?? k}`);
const grade = (g) => (t(`grade.${g}`).startsWith('grade.') ? g : t(`grade.${g}`));

export default async function trainee(main, parts) {
  const [id, , reportId] = parts;
  const p = await get(`trainees/${encodeURIComponent(id)}`);
  const back = h('p', { class: 'inline' }, h('a', { href: '#/trainees' }, t('trainee.back')),
    h('a', { href: `#/accounts?id=${encodeURIComponent(p.id)}` }, t('trainee.manage')));
  const info = h('dl', { class: 'facts' },
    h('dt', {}, t('id')), h('dd', {}, p.id),
    h('dt', {}, t('course')), h('dd', {}, p.courses.map((c) => c.title).join(', ') || t('trainees.noCourse')),
    h('dt', {}, t('state')), h('dd', {}, p.disabled ? t('disabled') : t('enabled')));
  const link = (r) => h('a', { href: `#/trainees/${encodeURIComponent(p.id)}/reports/${r.id}`, 'aria-current': String(r.id) === reportId ? 'true' : false }, dateTime(r.createdAt));
  const reports = table(t('trainee.reports'), [
    { key: 'createdAt', label: t('date'), render: link },
    { key: 'kind', label: t('kind'), render: (r) => kind(r.kind) },
    { key: 'score', label: t('score'), num: true, render: (r) => `${num(r.score, 1)}%` },
    { key: 'correct', label: t('correct'), num: true, render: (r) => `${num(r.correct)} / ${num(r.total)}` },
    { key: 'grade', label: t('grade'), render: (r) => grade(r.grade) }], p.reports);
  const content = [h('h1', {}, p.name), back, info, reports];
  if (reportId) {
    const r = await get(`trainees/${encodeURIComponent(p.id)}/reports/${encodeURIComponent(reportId)}`);
    content.push(h('section', { 'aria-labelledby': 'answers-title' },
      h('h2', { id: 'answers-title', 'data-focus': true }, t('trainee.answers', { kind: kind(r.kind), date: dateTime(r.createdAt) })),
      table(t('trainee.answersCaption', { score: num(r.score, 1), grade: grade(r.grade) }), [
        { key: 'signName', label: t('sign'), render: (a) => a.signName },
        { key: 'asked', label: t('asked'), render: (a) => a.asked },
        { key: 'chosen', label: t('chosen'), render: (a) => a.chosen ?? '–' },
        { key: 'right', label: t('rightAnswer'), render: (a) => a.right },
        { key: 'correct', label: t('result'), render: (a) => h('span', { class: a.correct ? 'ok' : 'bad' }, a.correct ? t('yes') : t('no')) }],
      r.answers)));
  }
  main.replaceChildren(...content);
}
