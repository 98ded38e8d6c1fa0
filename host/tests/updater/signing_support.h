// Test helpers: key pairs and signatures made by the minisign tool, small shell-script
// "executables" that print their version, and running commands.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sodium.h>

#include "temp_dir.h"

#ifndef VELTRANE_MINISIGN
#define VELTRANE_MINISIGN "minisign"
#endif

namespace veltrane::testing {

struct CommandResult {
  int exit_code = -1;
  std::string output;  // standard output and standard error
};

inline std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline CommandResult run_command(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, count);
  const int status = ::pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

// A key pair made by `minisign -G -W` (no password) in `folder`.
class MinisignKeys {
 public:
  MinisignKeys(const std::filesystem::path& folder, const std::string& name)
      : public_file_(folder / (name + ".pub")), secret_file_(folder / (name + ".key")) {
    const auto made = run_command(std::string(VELTRANE_MINISIGN) + " -G -W -p " + shell_quote(public_file_) + " -s " +
                                  shell_quote(secret_file_));
    if (made.exit_code != 0) throw std::runtime_error("minisign -G failed: " + made.output);
  }

  const std::filesystem::path& secret_file() const { return secret_file_; }
  // The form the updater's public-key setting takes.
  std::string public_file_base64() const { return base64(read_file(public_file_)); }
  std::string public_file_text() const { return read_file(public_file_); }

  // The text of the .minisig file for `file`; `legacy` signs the file itself ("Ed").
  std::string sign(const std::filesystem::path& file, const std::string& trusted_comment, bool legacy = false) const {
    const auto signature = file.string() + ".minisig";
    const auto made = run_command(std::string(VELTRANE_MINISIGN) + " -S" + (legacy ? " -l" : "") + " -s " +
                                  shell_quote(secret_file_) + " -m " + shell_quote(file) + " -x " +
                                  shell_quote(signature) + " -t " + shell_quote(trusted_comment));
    if (made.exit_code != 0) throw std::runtime_error("minisign -S failed: " + made.output);
    auto text = read_file(signature);
    std::filesystem::remove(signature);
    return text;
  }

 private:
  std::filesystem::path public_file_;
  std::filesystem::path secret_file_;
};

// A shell script that prints `version`; `padding` adds a comment of that many bytes.
inline std::string version_script(const std::string& version, std::size_t padding = 0) {
  std::string script = "#!/bin/sh\necho " + version + "\nexit 0\n";
  if (padding > 0) script += "# " + std::string(padding, 'x') + "\n";
  return script;
}

inline void write_executable(const std::filesystem::path& path, const std::string& content, mode_t mode = 0755) {
  write_file(path, content);
  ::chmod(path.c_str(), mode);
}

// What the executable at `path` prints, or a note when it does not run cleanly.
inline std::string run_version(const std::filesystem::path& path) {
  auto result = run_command(shell_quote(path.string()));
  if (result.exit_code != 0) return "(exit " + std::to_string(result.exit_code) + ") " + result.output;
  while (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
  return result.output;
}

inline mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

inline std::size_t entries_in(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace veltrane::testing
