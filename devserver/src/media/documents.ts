// The demo documents: slides, a one-page summary and a 100-page book with a picture on every page.
import { writePdf, type PdfImage, type PdfLine, type PdfPage } from './pdf';
import type { PdfAsset } from './layout';

const A4 = { width: 595, height: 842 };
const SLIDE = { width: 842, height: 474 };

const TOPICS = [
  'Cong logic co ban: AND, OR, NOT, XOR',
  'Dai so Boole va rut gon bieu thuc',
  'Mach to hop: bo cong, bo so sanh, bo da hop',
  'Mach tuan tu: flip-flop, thanh ghi, bo dem',
  'May trang thai huu han (FSM)',
  'Mo ta phan cung bang Verilog',
  'Dinh thoi va rang buoc thoi gian',
  'Kiem chung bang mo phong',
];

/** A picture that differs on every page (so the file cannot be shrunk by sharing it). */
function pagePicture(page: number): PdfImage {
  const width = 128;
  const height = 72;
  const samples = new Uint8Array(width * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const stripe = ((x + y + page * 7) >> 3) % 2 === 0 ? 40 : 0;
      samples[y * width + x] = (150 + ((x * 3 + page * 11) % 60) + stripe) & 0xff;
    }
  }
  return { samples, width, height, x: 72, y: 380, drawWidth: 451, drawHeight: 254 };
}

function bodyLines(page: number, fromY: number, count: number): PdfLine[] {
  const lines: PdfLine[] = [];
  for (let i = 0; i < count; i++) {
    const topic = TOPICS[(page + i) % TOPICS.length] ?? '';
    lines.push({ text: `${page}.${i + 1}  ${topic}.`, x: 72, y: fromY - i * 18, size: 11 });
  }
  return lines;
}

function pageNumber(page: number, pages: number, width: number): PdfLine {
  return { text: `Trang ${page} / ${pages}`, x: width - 140, y: 30, size: 10 };
}

export function makeDocument(asset: PdfAsset): Buffer {
  const slides = !asset.heavy && asset.pages > 1;
  const size = slides ? SLIDE : A4;
  const pages: PdfPage[] = [];
  for (let page = 1; page <= asset.pages; page++) {
    if (slides) {
      pages.push({
        lines: [
          { text: asset.title, x: 48, y: size.height - 60, size: 14 },
          { text: `Slide ${page}: ${TOPICS[(page - 1) % TOPICS.length] ?? ''}`, x: 48, y: size.height - 130, size: 28, bold: true },
          ...bodyLines(page, size.height - 190, 4).map((line) => ({ ...line, x: 64, size: 16 })),
          pageNumber(page, asset.pages, size.width),
        ],
      });
    } else {
      pages.push({
        lines: [
          { text: asset.title, x: 72, y: size.height - 72, size: 20, bold: true },
          { text: asset.heavy ? `Chuong ${Math.ceil(page / 10)}, trang ${page}` : 'Tom tat noi dung', x: 72, y: size.height - 100, size: 13 },
          ...bodyLines(page, asset.heavy ? 340 : size.height - 140, asset.heavy ? 14 : 24),
          pageNumber(page, asset.pages, size.width),
        ],
        image: asset.heavy ? pagePicture(page) : undefined,
      });
    }
  }
  return writePdf({ title: asset.title, ...size, pages });
}
