// Test data as devices send it: trainees' reports in the form "sync_answers.jsp" takes.
export const SIGNS = [['Numbers/one', 'واحد'], ['Numbers/two', 'اثنان'], ['Colours/red', 'أحمر'], ['Days/monday', 'الاثنين']];

// A "which sign is this" report; wrong lists the indexes of SIGNS answered with the next sign.
export function report({ quizType, createdAt, wrong = [] }) {
  const questions = SIGNS.map(([path], i) => ({
    arabictext: null, text: `SGN:${path}`, correctAnswer: 0, weaponIndex: 0,
    answers: [SIGNS[i][1], SIGNS[(i + 1) % SIGNS.length][1]], currentBankName: null,
  }));
  const answers = SIGNS.map((_, i) => ({ questionId: i, optionIndex: [wrong.includes(i) ? 1 : 0], correct: !wrong.includes(i), partsCount: 0, rights: 0, wrongs: 0 }));
  const right = SIGNS.length - wrong.length;
  return {
    CorrectAnsCount: right, ID: 0, Name: null, Score: Math.round((100 * right) / SIGNS.length),
    questions, Answers: answers, QuizType: quizType, CreatedAt: String(createdAt), LastUpdatedAt: null, version: 0,
  };
}

export async function deviceLogin(server, userID, password) {
  return server.device('login.jsp', { userID, password, app: 'Mirelune' });
}

export async function sendReports(server, token, courseID, reports) {
  const r = await server.device('sync_answers.jsp', { data: JSON.stringify(reports), app: 'Mirelune', courseID: String(courseID), token });
  if (r.status !== 200 || r.json?.Error) throw new Error(`sync_answers.jsp: ${r.status} ${r.text}`);
  return r.json;
}

export function isoDay(ms) {
  const d = new Date(ms);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

// A small office: n trainees in one course, each with a pre- and a post-training test on
// different days of the last fortnight; later trainees miss fewer signs.
export async function seedOffice(server, n, { title = 'Police signs' } = {}) {
  const course = (await server.cli(['course', 'create', '--title', title, '--lesson', 'Numbers', '--lesson', 'Colours',
    '--test', 'pretest', '--test', 'posttest'])).trim();
  const names = ['Amina Saleh', 'Omar Haddad', 'Layla Nasser', 'Yusuf Karim', 'Sara Mansour', 'Khalid Azmi', 'Noor Faris', 'Hassan Qasim', 'Mariam Zaid', 'Tariq Hamdan', 'Rania Aziz', 'Faisal Jaber'];
  const now = Date.now();
  for (let i = 0; i < n; i++) {
    const id = `p${String(i + 1).padStart(3, '0')}`;
    await server.cli(['user', 'create', id, '--name', names[i % names.length]], '73921\n');
    await server.cli(['course', 'enrol', course, id]);
    const login = await deviceLogin(server, id, '73921');
    const wrongPre = [0, 1, 2, 3].filter((k) => (k + i) % 4 !== 0);
    const wrongPost = wrongPre.slice(0, i % 3);
    await sendReports(server, login.json.token, course, [
      report({ quizType: 0, createdAt: now - (14 - i) * DAY - 3600000 * (i % 5), wrong: wrongPre }),
      report({ quizType: 1, createdAt: now - (12 - i) * DAY + 3600000 * (i % 7), wrong: wrongPost }),
    ]);
  }
  return course;
}

const DAY = 86400000;
