import { get, post, put } from '../api.js';
import { t, num, day } from '../i18n.js';
import { h, table, field, say, errorBox } from '../ui.js';
import { forgetCourses } from './trainees.js';

const catId = (c) => (typeof c === 'string' ? c : c.id);
const catName = (c) => (typeof c === 'string' ? c : c.name ?? c.title ?? c.id);
// What a course opens on the device's menu, beside the lessons (catalogue categories).
const SHOWN = 100;
const MENU = ['pretest', 'posttest', 'guidelines', 'videos'];
const ids = (text) => text.split(/[\s,;]+/).map((s) => s.trim()).filter(Boolean);

export default async function courses(main, parts, params, go) {
  const { courses: list, categories } = await get('courses');
  const editing = list.find((c) => String(c.id) === params.edit);
  const rerender = (change = {}) => { forgetCourses(); go('courses', { ...change, n: Date.now() }); };

  const courseTable = table(t('courses.caption'), [
    { key: 'title', label: t('courses.title'), render: (c) => [c.title, c.isDefault ? h('span', { class: 'badge' }, t('courses.default')) : null] },
    { key: 'lessons', label: t('courses.lessons'), render: (c) => c.lessons.length ? c.lessons.map((l) => catName(categories.find((x) => catId(x) === l) ?? l)).join(', ') : '–' },
    { key: 'dates', label: t('courses.dates'), render: (c) => `${day(c.start)} – ${day(c.end)}` },
    { key: 'trainees', label: t('courses.trainees'), num: true, render: (c) => h('a', { href: `#/trainees?course=${c.id}` }, num(c.trainees)) },
    { key: 'edit', label: t('actions'), render: (c) => h('a', { href: `#/courses?edit=${c.id}` }, t('courses.edit', { title: c.title })) }], list);

  main.replaceChildren(h('h1', {}, t('nav.courses')), courseTable,
    courseForm(editing, categories, rerender),
    enrolForm(list, rerender),
    await unenrolled(list, rerender),
    defaultForm(list, rerender));
}

function checks(name, legend, categories, chosen) {
  return h('fieldset', { class: 'checks' }, h('legend', {}, legend),
    categories.map((c) => h('label', { class: 'choice' },
      h('input', { type: 'checkbox', name, value: catId(c), checked: chosen.includes(catId(c)) }), catName(c))));
}

function courseForm(c, categories, rerender) {
  const title = h('input', { name: 'title', required: true, value: c?.title ?? '' });
  const description = h('textarea', { name: 'description', rows: 3 }, c?.description ?? '');
  const start = h('input', { type: 'date', name: 'start', value: /^\d{4}-/.test(c?.start ?? '') ? c.start : '' });
  const end = h('input', { type: 'date', name: 'end', value: /^\d{4}-/.test(c?.end ?? '') ? c.end : '' });
  const msg = h('div', {});
  const form = h('form', { class: 'stack', onsubmit: async (e) => {
    e.preventDefault();
    const chosen = (name) => [...form.querySelectorAll(`input[name=${name}]:checked`)].map((i) => i.value);
    const body = { title: title.value.trim(), description: description.value, lessons: chosen('lesson'), tests: chosen('test'), start: start.value, end: end.value };
    try {
      if (c) await put(`courses/${c.id}`, body); else await post('courses', body);
      say(t(c ? 'courses.saved' : 'courses.created', { title: body.title }));
      rerender();
    } catch (err) { msg.replaceChildren(errorBox(err)); }
  } },
  field(t('courses.title'), title), field(t('courses.description'), description),
  checks('lesson', t('courses.lessons'), categories, c?.lessons ?? []),
  checks('test', t('courses.tests'), MENU.map((m) => ({ id: m, name: t(`menu.${m}`) })), c?.tests ?? []),
  h('div', { class: 'inline' }, field(t('courses.start'), start), field(t('courses.end'), end)),
  msg, h('div', { class: 'inline' }, h('button', { type: 'submit' }, t(c ? 'courses.save' : 'courses.create')),
    c ? h('a', { href: '#/courses' }, t('cancel')) : null));
  return h('section', { 'aria-labelledby': 'course-form' },
    h('h2', { id: 'course-form' }, c ? t('courses.editing', { title: c.title }) : t('courses.new')), form);
}

function courseSelect(list, name) {
  return h('select', { name, required: true }, list.map((c) => h('option', { value: c.id }, c.title)));
}

function enrolForm(list, rerender) {
  const course = courseSelect(list, 'course');
  const who = h('textarea', { name: 'ids', rows: 3, required: true });
  const msg = h('div', {});
  const act = (action) => async () => {
    if (!who.value.trim()) return who.reportValidity();
    try {
      await post(`courses/${course.value}/${action}`, { ids: ids(who.value) });
      say(t(action === 'enrol' ? 'courses.enroled' : 'courses.removed', { n: num(ids(who.value).length) }));
      rerender();
    } catch (err) { msg.replaceChildren(errorBox(err)); }
  };
  return h('section', { 'aria-labelledby': 'enrol-title' }, h('h2', { id: 'enrol-title' }, t('courses.enrolTitle')),
    h('form', { class: 'stack', onsubmit: (e) => e.preventDefault() },
      field(t('course'), course), field(t('courses.ids'), who, t('courses.idsHint')), msg,
      h('div', { class: 'inline' }, h('button', { type: 'button', id: 'enrol', onclick: act('enrol') }, t('courses.enrol')),
        h('button', { type: 'button', id: 'remove', onclick: act('remove') }, t('courses.remove')))));
}

async function unenrolled(list, rerender) {
  const data = await get('unenrolled');
  const all = Array.isArray(data) ? data : data.trainees ?? data.rows ?? [];
  // A long list is cut here; the Trainees page pages through all of them.
  const rows = all.slice(0, SHOWN);
  const course = courseSelect(list, 'course');
  const msg = h('div', {});
  const form = h('form', { class: 'stack', onsubmit: async (e) => {
    e.preventDefault();
    const chosen = [...form.querySelectorAll('input[name=who]:checked')].map((i) => i.value);
    if (!chosen.length) return msg.replaceChildren(errorBox(t('courses.chooseSome')));
    try { await post(`courses/${course.value}/enrol`, { ids: chosen }); say(t('courses.enroled', { n: num(chosen.length) })); rerender(); }
    catch (err) { msg.replaceChildren(errorBox(err)); }
  } },
  table(t('courses.unenrolledCaption', { n: num(all.length) }), [
    { key: 'pick', label: t('choose'), render: (r) => h('input', { type: 'checkbox', name: 'who', value: r.id, 'aria-label': r.name || r.id }) },
    { key: 'id', label: t('id'), render: (r) => h('a', { href: `#/trainees/${encodeURIComponent(r.id)}` }, r.id) },
    { key: 'name', label: t('name') }], rows),
  all.length > rows.length ? h('p', {}, h('a', { href: '#/trainees?course=none' }, t('courses.allUnenrolled', { n: num(all.length) }))) : null,
  rows.length && list.length ? h('div', { class: 'inline' }, field(t('course'), course), h('button', { type: 'submit' }, t('courses.enrolChosen'))) : null, msg);
  return h('section', { 'aria-labelledby': 'unenrolled-title' }, h('h2', { id: 'unenrolled-title' }, t('courses.unenrolled')), form);
}

function defaultForm(list, rerender) {
  const select = h('select', { name: 'default' }, h('option', { value: '' }, t('courses.noDefault')),
    list.map((c) => h('option', { value: c.id, selected: c.isDefault }, c.title)));
  const msg = h('div', {});
  return h('section', { 'aria-labelledby': 'default-title' }, h('h2', { id: 'default-title' }, t('courses.defaultTitle')),
    h('form', { class: 'inline', onsubmit: async (e) => {
      e.preventDefault();
      try { await put('default-course', { id: select.value === '' ? null : (/^\d+$/.test(select.value) ? Number(select.value) : select.value) }); say(t('courses.defaultSaved')); rerender(); }
      catch (err) { msg.replaceChildren(errorBox(err)); }
    } }, field(t('courses.defaultCourse'), select, t('courses.defaultHint')), h('button', { type: 'submit' }, t('save')), msg));
}
