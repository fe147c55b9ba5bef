// What the NATS tests configure servers with: the account of docs/scale.md
// with its bridge and desk users, and self-signed certificates made with
// openssl for TLS on 127.0.0.1.
#pragma once

#include <stdlib.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <string>
#include <system_error>

// A fresh directory under /tmp, removed with what it holds at scope end
// (also when an assertion ends the test early).
struct ScratchDirectory {
  explicit ScratchDirectory(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string path;
};

// An account with the bridge's and the desktop's users, as docs/scale.md gives it.
inline std::string rightsConfig(const std::string& dir) {
  const std::string path = dir + "/rights.conf";
  std::ofstream(path) << R"(
accounts {
  ZOR {
    jetstream: enabled
    users: [
      { user: bridge, password: bridgepw, permissions: {
          publish: { allow: ["zor.>", "$JS.API.INFO", "$JS.API.STREAM.INFO.ZORQ", "$JS.API.STREAM.CREATE.ZORQ"] }
          subscribe: { allow: ["_INBOX.>", "zor.snap.*"] }
          allow_responses: { max: 100000, expires: "1m" } } }
      { user: desk, password: deskpw, permissions: {
          publish: { allow: ["zor.snap.*", "$JS.API.INFO", "$JS.API.STREAM.INFO.ZORQ", "$JS.API.CONSUMER.CREATE.ZORQ",
                             "$JS.API.CONSUMER.CREATE.ZORQ.>", "$JS.API.CONSUMER.DELETE.ZORQ.>",
                             "$JS.API.CONSUMER.INFO.ZORQ.>", "$JS.FC.ZORQ.>"] }
          subscribe: { allow: ["zor.>", "_INBOX.>"] } } }
    ]
  }
}
)";
  return path;
}

// A self-signed CA and a server certificate for 127.0.0.1 made with openssl.
inline bool makeCertificates(const std::string& dir, const std::string& name) {
  const std::string d = dir + "/" + name;
  const std::string command =
      "cd '" + dir + "' && timeout 30 openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + name +
      "-ca -keyout " + name + "-ca.key -out " + name +
      "-ca.pem >/dev/null 2>&1 && timeout 30 openssl req -newkey rsa:2048 "
      "-nodes -subj /CN=127.0.0.1 -keyout " +
      name + ".key -out " + name +
      ".csr >/dev/null 2>&1 && printf "
      "'subjectAltName=IP:127.0.0.1\\n' > " +
      name + ".ext && timeout 30 openssl x509 -req -in " + name + ".csr -CA " + name + "-ca.pem -CAkey " +
      name + "-ca.key -CAcreateserial -days 2 -extfile " + name + ".ext -out " + name +
      ".pem >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(d + ".pem");
}
