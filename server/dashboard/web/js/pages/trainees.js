import { get } from '../api.js';
import { t, num, signed, dateTime } from '../i18n.js';
import { h, table, field } from '../ui.js';

let courseList = null;

export default async function trainees(main, _parts, params, go) {
  const state = { q: '', course: '', sort: 'id', dir: 'asc', page: 1, pageSize: 50, ...params };
  courseList ??= (await get('courses')).courses;
  const data = await get('trainees', state);
  const update = (change) => go('trainees', { ...state, page: 1, ...change });

  const q = h('input', { type: 'search', name: 'q', value: state.q, autocomplete: 'off' });
  const course = h('select', { name: 'course' }, h('option', { value: '' }, t('trainees.anyCourse')),
    h('option', { value: 'none', selected: state.course === 'none' }, t('trainees.noCourse')),
    courseList.map((c) => h('option', { value: c.id, selected: String(c.id) === state.course }, c.title)));
  const filters = h('form', { class: 'inline', role: 'search', onsubmit: (e) => { e.preventDefault(); update({ q: q.value.trim(), course: course.value }); } },
    field(t('trainees.search'), q), field(t('course'), course), h('button', { type: 'submit' }, t('filter')));

  const pages = Math.max(1, Math.ceil(data.total / data.pageSize));
  const page = Number(data.page);
  const pager = h('nav', { class: 'pager', 'aria-label': t('trainees.pages') },
    h('button', { type: 'button', disabled: page <= 1, onclick: () => go('trainees', { ...state, page: page - 1 }) }, t('previous')),
    h('span', {}, t('trainees.pageOf', { page: num(page), pages: num(pages), total: num(data.total) })),
    h('button', { type: 'button', disabled: page >= pages, onclick: () => go('trainees', { ...state, page: page + 1 }) }, t('next')));

  const columns = [
    { key: 'id', label: t('id'), sort: true, render: (r) => h('a', { href: `#/trainees/${encodeURIComponent(r.id)}` }, r.id) },
    { key: 'name', label: t('name'), sort: true, render: (r) => [r.name, r.disabled ? h('span', { class: 'badge' }, t('disabled')) : null] },
    { key: 'course', label: t('course'), sort: true, render: (r) => r.courses.map((c) => c.title).join(', ') || '–' },
    { key: 'lastActivity', label: t('trainees.lastActivity'), sort: true, render: (r) => dateTime(r.lastActivity) },
    { key: 'pre', label: t('kind.pre'), sort: true, num: true, render: (r) => num(r.pre, 1) },
    { key: 'post', label: t('kind.post'), sort: true, num: true, render: (r) => num(r.post, 1) },
    { key: 'gain', label: t('gain'), sort: true, num: true, render: (r) => signed(r.gain) },
  ];
  main.replaceChildren(h('h1', {}, t('nav.trainees')), filters,
    table(t('trainees.caption', { total: num(data.total) }), columns, data.rows,
      { key: state.sort, dir: state.dir, onSort: (key, dir) => update({ sort: key, dir }) }),
    pager);
}

export function forgetCourses() { courseList = null; }
