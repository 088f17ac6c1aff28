// A tiny HTTP/1.1 server on 127.0.0.1 for picture download tests: fixed
// answers by path, one request per connection, started and stopped by the
// test. The accept loop wakes every 50 ms so Stop never waits long.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpTestServer
{
public:
    struct Answer
    {
        int status = 200;
        std::string contentType = "image/png";
        std::string body;
        std::string location; // for redirects
    };

    HttpTestServer();
    ~HttpTestServer();

    bool Start();
    void Stop();
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    void Set(const std::string& path, Answer answer);
    // Paths requested so far, in order.
    std::vector<std::string> Requests();

private:
    void _Loop();
    void _Serve(int fd);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, Answer> m_answers;
    std::vector<std::string> m_requests;
};
