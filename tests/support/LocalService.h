/*
 * Runs a Python script as a child process and talks to it over two pipes and plain HTTP. The
 * constructor waits for one line on the child's output that names both ports, and every later call
 * builds on those. Requests to the control address go through one curl helper, which does nothing
 * while the ports are unknown. A failed start is reported as a test failure and not thrown, so a
 * test should look at ok() before it goes on.
 */
#pragma once
// The local web service (tools/service) for one test: started on free
// loopback ports, told how to fail through its control address, read back
// through its request log, and stopped (at most a few seconds) when the
// object goes. The service also ends by itself when this process does (it
// watches its standard input) or after five minutes.
//
// HTTPS is on localhost:httpsPort with the test authority of the build
// folder (service-tls/, made by the build); plain HTTP on 127.0.0.1:httpPort.

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "support/TestSupport.h"

// Passed to the spawn call so that the child gets this process's environment.
extern char** environ;

namespace quibly_test {

struct LoggedRequest {
    std::string method, path, query, body, authorization, scheme, host;
};

class LocalService {
public:
    explicit LocalService(const std::string& root = sourceDir() + "/samples") { start(root); }
    ~LocalService() { stop(); }
    // A copy would hold the same process id and pipe, and both objects would stop the child and
    // close the descriptor.
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    bool ok() const { return m_httpsPort > 0 && m_httpPort > 0; }
    int httpsPort() const { return m_httpsPort; }
    int httpPort() const { return m_httpPort; }
    // The service host as the app names it ("localhost:PORT").
    std::string serviceHost() const { return "localhost:" + std::to_string(m_httpsPort); }
    std::string httpsUrl(const std::string& path) const { return "https://" + serviceHost() + path; }
    std::string httpUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_httpPort) + path;
    }
    static std::string tlsDir() { return binaryDir() + "/service-tls"; }
    static std::string caPath() { return tlsDir() + "/ca.pem"; }

    // POST /_control/NAME with a JSON body; true on 200.
    bool control(const std::string& name, const std::string& json = "{}") const {
        std::string reply;
        return fetch("/_control/" + name, json, reply) == 200;
    }
    // A failure rule (see tools/service/faults.py).
    bool fail(const std::string& json) const { return control("fail", json); }

    std::vector<LoggedRequest> log() const {
        std::vector<LoggedRequest> requests;
        std::string reply;
        // A failed request and an unreadable reply both give an empty list, the same as a service
        // that was asked nothing.
        if (fetch("/_control/log", "", reply) != 200) return requests;
        rapidjson::Document doc;
        doc.Parse(reply.c_str());
        if (!doc.IsObject() || !doc.HasMember("requests") || !doc["requests"].IsArray()) return requests;
        for (const auto& item : doc["requests"].GetArray()) {
            // A missing or non-string field becomes an empty text, so one odd entry doesn't lose
            // the others.
            auto text = [&](const char* key) {
                return item.HasMember(key) && item[key].IsString() ? std::string(item[key].GetString()) : "";
            };
            requests.push_back({text("method"), text("path"), text("query"), text("body"), text("authorization"),
                                text("scheme"), text("host")});
        }
        return requests;
    }

    // A loopback port that nothing listens on (bound, then closed).
    static int closedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        // The address has port 0, so the system picks a free one and getsockname tells which. The
        // result is 0 if either call fails.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(fd);
        return port;
    }

private:
    void start(const std::string& root) {
        int out[2], in[2];
        // Close-on-exec keeps these descriptors out of the child, apart from the copies made
        // below. If the child held the writing end of its own input, it would never see that input
        // end.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes for the local service";
            return;
        }
        const std::string script = sourceDir() + "/tools/service/quibly_service.py";
        // Port 0 asks for any free port, so tests can run side by side.
        std::vector<std::string> args = {"python3", "-B", script, "--root", root, "--https-port", "0", "--http-port", "0",
                                         "--tls-dir", tlsDir(), "--max-seconds", "300", "--watch-stdin"};
        std::vector<char*> argv;
        // These pointers lead into the strings of `args`, which must stay unchanged until the
        // spawn is done.
        for (auto& arg : args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // Held open for the object's whole life: its closing is the child's sign that this side is
        // gone.
        m_stdin = in[1];
        if (rc != 0) {
            // The id has no defined value after a failed spawn, and stop() must not signal it.
            m_pid = -1;
            ::close(out[0]);
            ADD_FAILURE() << "cannot start " << script;
            return;
        }
        // "ready https=P http=Q", within ten seconds.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            // Short waits of 100 ms bring the loop back to its deadline even when the child stays
            // silent.
            if (::poll(&p, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            // Zero means the child closed its output, most likely by ending, so waiting longer is
            // no use.
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        if (std::sscanf(line.c_str(), "ready https=%d http=%d", &m_httpsPort, &m_httpPort) != 2) {
            // The scan may have filled in just the first port. Clearing both makes ok() false, and
            // stop() still ends the child.
            m_httpsPort = m_httpPort = 0;
            ADD_FAILURE() << "the local service did not start: " << line;
        }
    }

    // Closes the child's input, asks it to end and looks 100 times, 50 ms apart, which is about
    // five seconds. Then it is killed and waited for, so that no dead process is left behind.
    void stop() {
        if (m_stdin >= 0) ::close(m_stdin);
        m_stdin = -1;
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    static size_t collect(char* data, size_t size, size_t count, void* user) {
        static_cast<std::string*>(user)->append(data, size * count);
        // curl takes any other count as a write error and ends the transfer.
        return size * count;
    }

    // A plain HTTP exchange with the control address; the status, or 0.
    long fetch(const std::string& path, const std::string& postBody, std::string& reply) const {
        if (!ok()) return 0;
        CURL* curl = curl_easy_init();
        if (!curl) return 0;
        const std::string url = httpUrl(path);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // Keeps curl from using signals for its timeouts, which would disturb a process with
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        // Setting the post fields turns the request into a POST; the log alone is read with GET.
        // curl keeps only the pointer, so the body must last until the transfer is over.
        if (path != "/_control/log") {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody.c_str());
        }
        long status = 0;
        if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        return status;
    }

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_httpsPort = 0;
    int m_httpPort = 0;
};

}  // namespace quibly_test
