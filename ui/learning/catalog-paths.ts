const segment = (id: string) => encodeURIComponent(id);

/** The player of a course, or of one of its lectures. */
export function playerPath(courseId: string, lectureId?: string): string {
  return lectureId === undefined ? `/learn/${segment(courseId)}` : `/learn/${segment(courseId)}/lectures/${segment(lectureId)}`;
}

export function courseDetailPath(courseId: string): string {
  return `/courses/${segment(courseId)}`;
}

export function lecturePreviewPath(courseId: string, lectureId: string): string {
  return `/courses/${segment(courseId)}/lectures/${segment(lectureId)}`;
}
