/*
 * Answers HTTP requests on the loopback interface from one background thread. Start binds the
 * socket and launches _Loop, which accepts connections and hands them to _Serve one after another.
 * The test thread shares the answers and the request list with it under m_mutex, so answers may be
 * changed while the server runs. Url gives a usable address only after Start has succeeded.
 */
#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

HttpTestServer::HttpTestServer() = default;
// Destroying a std::thread that is still joinable ends the process, so the thread is joined here.
HttpTestServer::~HttpTestServer()
{
    Stop();
}

bool HttpTestServer::Start()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return false;
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads the choice back into addr
    // for m_port.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_port = ntohs(addr.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { _Loop(); });
    return true;
}

void HttpTestServer::Stop()
{
    // The order matters: the loop uses m_listen until it has been joined, so the socket is closed
    // after that. The joinable and -1 checks make a second call harmless.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
}

std::string HttpTestServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void HttpTestServer::Set(const std::string& path, Answer answer)
{
    std::lock_guard lock(m_mutex);
    m_answers[path] = std::move(answer);
}

std::vector<std::string> HttpTestServer::Requests()
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void HttpTestServer::_Loop()
{
    while (!m_stop) {
        // A blocking accept would not notice m_stop, so poll waits at most 50 ms before the flag
        // is looked at again.
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd >= 0) {
            _Serve(fd);
            ::close(fd);
        }
    }
}

void HttpTestServer::_Serve(int fd)
{
    std::string request;
    char buf[4096];
    // Read the head only; the client sends no body. Give up after two seconds.
    for (int waited = 0; request.find("\r\n\r\n") == std::string::npos && waited < 2000;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) {
            // Only idle polls count towards the limit, so 40 empty ones of 50 ms end the wait.
            waited += 50;
            continue;
        }
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        request.append(buf, size_t(n));
    }
    // For "GET /red.png HTTP/1.1" the spaces are at 3 and 12, so the path is the 8 characters from
    // position 4.
    size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos)
        return;
    std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
    Answer a;
    {
        // The answer is copied under the lock, so sending needs no lock. The path is recorded even
        // if it gets a 404.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(path);
        auto it = m_answers.find(path);
        if (it != m_answers.end())
            a = it->second;
        else
            a = {404, "text/plain", "not found", ""};
    }
    std::string head = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Type: " + a.contentType +
                       "\r\nContent-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n";
    if (!a.location.empty())
        head += "Location: " + a.location + "\r\n";
    std::string all = head + "\r\n" + a.body;
    for (size_t sent = 0; sent < all.size();) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(fd, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}
