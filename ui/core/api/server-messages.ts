import { ApiError } from "./api-error";

/** Vietnamese texts for the server's English messages, matched exactly and case-sensitively. */
export const SERVER_MESSAGES: Readonly<Record<string, string>> = {
  "Exam is not currently ongoing": "Ca thi hiện chưa diễn ra.",
  "Retakes are not allowed for this exam": "Bài thi này không cho phép thi lại.",
  "Already have an in-progress attempt": "Bạn đang có một lượt thi chưa nộp.",
  "Attempt already submitted": "Lượt thi đã được nộp.",
  "Attempt not in progress": "Lượt thi không còn đang diễn ra.",
  "Attempt not found": "Không tìm thấy lượt thi.",
  "No attempt found": "Bạn chưa có lượt thi nào.",
  "Not your attempt": "Đây không phải lượt thi của bạn.",
  "Schedule not found": "Không tìm thấy ca thi.",
  "Test not found": "Không tìm thấy đề thi.",
  "Question not found": "Không tìm thấy câu hỏi.",
  "Review not found": "Không tìm thấy yêu cầu phúc khảo.",
  "A review request already exists for this attempt": "Lượt thi này đã có yêu cầu phúc khảo.",
  "Only submitted attempts can be reviewed": "Chỉ có thể phúc khảo lượt thi đã nộp.",
  "You are not enrolled in this course": "Bạn chưa đăng ký khoá học này.",
  "Student already has an active enrollment for this resource": "Bạn đã đăng ký khoá học này rồi.",
  "Course has not started yet": "Khoá học chưa bắt đầu.",
  "Course access has expired": "Khoá học đã hết hạn truy cập.",
  "Course access is no longer valid": "Khoá học không còn hiệu lực.",
  "Course is not published": "Khoá học đang tạm đóng. Bạn học tiếp được khi giảng viên mở lại.",
  "Course no longer exists": "Khoá học này không còn nữa.",
  "Cannot build access code: org or student code is missing":
    "Không tạo được mã: tổ chức hoặc học viên chưa có mã định danh.",
  "Cannot build access code: resource sku is missing": "Không tạo được mã: nội dung này chưa có mã SKU.",
  "Access code not found": "Mã không tồn tại. Vui lòng kiểm tra lại từng ký tự.",
  "Access code is not assigned to you": "Mã này được cấp cho học viên khác.",
  "Access code has expired": "Mã đã hết hạn.",
  "Access code is activated": "Mã đã được kích hoạt.",
  "Access code is expired": "Mã đã hết hạn.",
  "Access code is revoked": "Mã đã bị thu hồi.",
  "Report config not found": "Không tìm thấy cấu hình báo cáo.",
  "courseId is required when scope is course": "Chọn khoá học cho phạm vi khoá học.",
  "scheduleId is required when scope is schedule": "Thiếu lịch thi cho phạm vi lịch thi.",
  "Missing organization context": "Thiếu ngữ cảnh tổ chức.",
};

/** The Vietnamese text for a known server message, else the message unchanged. */
export function translateServerMessage(message: string): string {
  return Object.hasOwn(SERVER_MESSAGES, message) ? (SERVER_MESSAGES[message] ?? message) : message;
}

/** What a screen shows for a failure: the translated server message, or its own fallback. */
export function errorText(error: unknown, fallback: string): string {
  return error instanceof ApiError ? translateServerMessage(error.message) : fallback;
}
