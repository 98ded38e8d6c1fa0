// A small PDF writer: text pages set in the standard Helvetica fonts (so the text can be selected
// and extracted) and, optionally, an uncompressed greyscale picture on each page.

export interface PdfLine {
  text: string;
  x: number;
  y: number;
  size: number;
  bold?: boolean;
}

export interface PdfImage {
  /** Greyscale samples, one byte each, row by row. */
  samples: Uint8Array;
  width: number;
  height: number;
  /** Where and how large the picture is drawn, in points. */
  x: number;
  y: number;
  drawWidth: number;
  drawHeight: number;
}

export interface PdfPage {
  lines: PdfLine[];
  image?: PdfImage;
}

export interface PdfDocument {
  title: string;
  /** Page size in points. */
  width: number;
  height: number;
  pages: PdfPage[];
}

/**
 * The standard fonts cover only Latin-1 here, so Vietnamese letters lose their marks
 * ("Giáo trình" is written "Giao trinh"); anything else outside printable ASCII is dropped.
 */
export function pdfSafeText(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/đ/g, 'd')
    .replace(/Đ/g, 'D')
    .replace(/[^\x20-\x7e]/g, '');
}

function literal(text: string): string {
  return `(${pdfSafeText(text).replace(/[\\()]/g, (c) => `\\${c}`)})`;
}

function pageContent(page: PdfPage): string {
  const parts: string[] = [];
  if (page.image) {
    const { x, y, drawWidth, drawHeight } = page.image;
    parts.push(`q ${drawWidth} 0 0 ${drawHeight} ${x} ${y} cm /Im1 Do Q`);
  }
  for (const line of page.lines) {
    parts.push(`BT /${line.bold ? 'F2' : 'F1'} ${line.size} Tf ${line.x} ${line.y} Td ${literal(line.text)} Tj ET`);
  }
  return parts.join('\n');
}

/** Writes the document; the cross-reference table points at every object's byte offset. */
export function writePdf(doc: PdfDocument): Buffer {
  const chunks: Buffer[] = [];
  let length = 0;
  const offsets: number[] = [];
  const push = (data: string | Buffer) => {
    const buffer = typeof data === 'string' ? Buffer.from(data, 'latin1') : data;
    chunks.push(buffer);
    length += buffer.length;
  };
  const object = (id: number, body: string | Buffer[]) => {
    offsets[id] = length;
    push(`${id} 0 obj\n`);
    if (typeof body === 'string') push(body);
    else for (const part of body) push(part);
    push('\nendobj\n');
  };
  const stream = (dictionary: string, data: Buffer): Buffer[] => [
    Buffer.from(`<< ${dictionary} /Length ${data.length} >>\nstream\n`, 'latin1'),
    data,
    Buffer.from('\nendstream', 'latin1'),
  ];

  // 1 catalogue, 2 page tree, 3 and 4 fonts, 5 information; then page, content and picture per page.
  const firstPageObject = 6;
  const perPage = 3;
  const pageIds = doc.pages.map((_, index) => firstPageObject + index * perPage);

  push('%PDF-1.4\n%\xe2\xe3\xcf\xd3\n');
  object(1, '<< /Type /Catalog /Pages 2 0 R >>');
  object(2, `<< /Type /Pages /Kids [${pageIds.map((id) => `${id} 0 R`).join(' ')}] /Count ${doc.pages.length} >>`);
  object(3, '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>');
  object(4, '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>');
  object(5, `<< /Title ${literal(doc.title)} /Producer (Veltrane dev server) >>`);
  doc.pages.forEach((page, index) => {
    const id = pageIds[index] ?? 0;
    const xObject = page.image ? ` /XObject << /Im1 ${id + 2} 0 R >>` : '';
    object(
      id,
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${doc.width} ${doc.height}] ` +
        `/Resources << /Font << /F1 3 0 R /F2 4 0 R >>${xObject} >> /Contents ${id + 1} 0 R >>`,
    );
    object(id + 1, stream('', Buffer.from(pageContent(page), 'latin1')));
    if (page.image) {
      const { width, height, samples } = page.image;
      object(
        id + 2,
        stream(
          `/Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceGray /BitsPerComponent 8`,
          Buffer.from(samples),
        ),
      );
    } else {
      // Keeps the numbering regular: an unused, empty object.
      object(id + 2, 'null');
    }
  });

  const count = firstPageObject + doc.pages.length * perPage;
  const xrefOffset = length;
  const entries = ['0000000000 65535 f '];
  for (let id = 1; id < count; id++) entries.push(`${String(offsets[id] ?? 0).padStart(10, '0')} 00000 n `);
  push(`xref\n0 ${count}\n${entries.join('\n')}\n`);
  push(`trailer\n<< /Size ${count} /Root 1 0 R /Info 5 0 R >>\nstartxref\n${xrefOffset}\n%%EOF\n`);
  return Buffer.concat(chunks);
}
