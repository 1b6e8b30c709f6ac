// The dashboard's JSON interface: the session cookie travels by itself, every change carries
// the CSRF token from sign-in.
let csrf = '';

export class ApiError extends Error {
  constructor(status, body) {
    super(body?.error || `HTTP ${status}`);
    this.status = status;
    this.body = body;
  }
}

export const onSignedOut = { handler: () => {} };

export async function api(method, path, body, contentType = 'application/json') {
  const headers = {};
  if (method !== 'GET') headers['X-CSRF-Token'] = csrf;
  if (body !== undefined) headers['Content-Type'] = contentType;
  const payload = body === undefined || contentType !== 'application/json' ? body : JSON.stringify(body);
  const res = await fetch(`api/${path}`, { method, headers, body: payload, credentials: 'same-origin' });
  const text = await res.text();
  let data = null;
  try { data = text ? JSON.parse(text) : null; } catch { data = { error: text }; }
  if (!res.ok) {
    if (res.status === 401 && path !== 'session') onSignedOut.handler();
    throw new ApiError(res.status, data);
  }
  return data;
}

export const get = (path, params) => api('GET', params ? `${path}?${query(params)}` : path);
export const post = (path, body) => api('POST', path, body ?? {});
export const put = (path, body) => api('PUT', path, body);

export function query(params) {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(params)) if (v !== '' && v !== undefined && v !== null) q.set(k, v);
  return q.toString();
}

export async function signIn(id, password) {
  const data = await api('POST', 'session', { id, password });
  csrf = data.csrf;
  return data.user;
}

export async function currentSession() {
  const data = await api('GET', 'session');
  csrf = data.csrf;
  return data.user;
}

export async function signOut() {
  await api('DELETE', 'session').catch(() => {});
  csrf = '';
}
