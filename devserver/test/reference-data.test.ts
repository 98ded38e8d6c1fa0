import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { referenceInstitutionSchema } from '../../ui/core/contract/registration';
import { call, startServer, type TestServer } from './helpers';

let server: TestServer;
beforeAll(async () => {
  server = await startServer();
});
afterAll(async () => {
  await server.close();
});

describe('reference institutions', () => {
  it.each([
    [
      'school',
      [
        'Trường Đại học Bách khoa Hà Nội',
        'Trường Đại học Công nghệ, ĐHQG Hà Nội',
        'Trường Đại học Khoa học Tự nhiên, ĐHQG-HCM',
      ],
    ],
    ['company', ['Công ty Cổ phần Bán dẫn Phương Nam', 'Công ty TNHH Vi mạch Sao Việt']],
  ])('lists the %s records by name, without a token', async (type, names) => {
    const result = await call(server, 'GET', `/reference-institutions?type=${type}`);
    expect(result.status).toBe(200);
    const records = referenceInstitutionSchema.array().parse(result.body.data);
    expect(records.map((r) => r.name)).toEqual(names);
    expect(records.every((r) => r.type === type)).toBe(true);
  });

  it.each([['?type=hospital'], ['']])('answers 422 for the query "%s"', async (query) => {
    expect((await call(server, 'GET', `/reference-institutions${query}`)).status).toBe(422);
  });
});

describe('geolocation stand-in', () => {
  async function geo(query: string, headers: Record<string, string> = {}) {
    const response = await fetch(`${server.origin}/geo/json/${query}`, { headers });
    return { status: response.status, headers: response.headers, body: await response.json() };
  }

  it.each([
    ['?fields=status,city,country', { status: 'success', city: 'Hà Nội', country: 'Việt Nam' }],
    ['?fields=status', { status: 'success' }],
    ['', { status: 'success', city: 'Hà Nội', country: 'Việt Nam' }],
  ])('answers "%s" in the service form', async (query, expected) => {
    const result = await geo(query);
    expect(result.status).toBe(200);
    expect(result.body).toEqual(expected);
  });

  it('lets a page on a loopback origin read it', async () => {
    const result = await geo('?fields=status,city,country', { Origin: 'http://127.0.0.1:5173' });
    expect(result.headers.get('access-control-allow-origin')).toBe('http://127.0.0.1:5173');
  });
});
