#include "DemoWeb/DemoWebServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstring>
#include <exception>
#include <optional>
#include <utility>

namespace demoweb {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Form decoding of one query value; a broken escape stays as it is.
std::string FormDecode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += char(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The value of name in a query ("a=1&b=2"); nullopt when absent.
std::optional<std::string> QueryValue(const std::string& query, const std::string& name)
{
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (FormDecode(pair.substr(0, eq)) == name)
            return FormDecode(eq == std::string::npos ? std::string() : pair.substr(eq + 1));
        start = end + 1;
    }
    return std::nullopt;
}

const char* StatusText(int status)
{
    switch (status) {
    case 400:
        return "bad request\n";
    case 404:
        return "not found\n";
    case 405:
        return "method not allowed\n";
    case 413:
        return "request body too large\n";
    case 414:
        return "request target too long\n";
    case 431:
        return "request header too large\n";
    case 500:
        return "server error\n";
    default:
        return "\n";
    }
}

// One connection: reads a request, answers it, and reads the next while the
// client keeps the connection alive. Lives on the server thread only.
class Session : public std::enable_shared_from_this<Session>
{
public:
    Session(tcp::socket socket, CDemoWebServer& server, size_t& connections)
        : m_stream(std::move(socket)), m_server(server), m_connections(connections)
    {
    }
    ~Session() { _Uncount(); }

    void Read()
    {
        m_parser.emplace();
        m_parser->header_limit(std::uint32_t(CDemoWebServer::kMaxHeaderBytes));
        m_parser->body_limit(CDemoWebServer::kMaxBodyBytes);
        m_stream.expires_after(CDemoWebServer::kIdleTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

private:
    void OnRead(beast::error_code ec)
    {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset)
            return Close();
        if (ec) {
            // A malformed or oversized request: answer once and close, whatever followed it.
            const int status = ec == http::error::header_limit ? 431
                               : ec == http::error::body_limit ? 413
                                                               : 400;
            return Reply(status, nullptr, false, false, 11, "", "");
        }
        const auto& request = m_parser->get();
        const std::string method(request.method_string());
        const std::string target(request.target());
        const CDemoWebServer::Answer answer = m_server.Lookup(method, target, m_rendered);
        Reply(answer.status, answer.pResource, request.keep_alive(), request.method() == http::verb::head,
              request.version(), method, target);
    }

    void Reply(int status, const CDemoWebServer::Resource* pResource, bool bKeepAlive, bool bHead,
               unsigned version, const std::string& method, const std::string& target)
    {
        const char* text = StatusText(status);
        const char* data = pResource ? pResource->body.data() : text;
        const size_t size = pResource ? pResource->body.size() : std::strlen(text);
        m_response.emplace(http::status(status), version);
        m_response->set(http::field::server, "nuvaro-demo-web");
        m_response->set(http::field::content_type,
                        pResource ? pResource->contentType : "text/plain; charset=utf-8");
        m_response->set(http::field::cache_control, "no-store");
        if (status == 405)
            m_response->set(http::field::allow, "GET, HEAD");
        m_response->keep_alive(bKeepAlive);
        m_response->content_length(size);
        // HEAD announces the length and sends no body.
        m_response->body() = http::span_body<const char>::value_type(data, bHead ? 0 : size);
        if (!method.empty())
            m_server.Record({method, target, status, size});
        m_stream.expires_after(CDemoWebServer::kIdleTimeout);
        http::async_write(m_stream, *m_response, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec || !self->m_response->keep_alive())
                return self->Close();
            self->Read();
        });
    }

    void Close()
    {
        // The place is free before the client sees the close, so that it may connect again at once.
        _Uncount();
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.socket().close(ignored);
    }

    void _Uncount()
    {
        if (m_bCounted)
            --m_connections;
        m_bCounted = false;
    }

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer{CDemoWebServer::kMaxHeaderBytes + CDemoWebServer::kMaxBodyBytes};
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::optional<http::response<http::span_body<const char>>> m_response;
    CDemoWebServer::Resource m_rendered; // a page made for this request, until it is written
    CDemoWebServer& m_server;
    size_t& m_connections;
    bool m_bCounted = true;
};

} // namespace

struct CDemoWebServer::Impl
{
    size_t connections = 0; // before the io_context: sessions freed with it still count down
    asio::io_context ioc{1};
    tcp::acceptor acceptor{ioc};

    void Accept(CDemoWebServer& server)
    {
        acceptor.async_accept([this, &server](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor.is_open())
                return;
            if (!ec) {
                if (connections >= kMaxConnections) {
                    beast::error_code ignored;
                    socket.close(ignored);
                } else {
                    ++connections;
                    std::make_shared<Session>(std::move(socket), server, connections)->Read();
                }
            }
            Accept(server);
        });
    }
};

CDemoWebServer::CDemoWebServer() = default;

CDemoWebServer::~CDemoWebServer()
{
    Stop();
}

bool CDemoWebServer::Add(const std::string& path, Resource resource)
{
    if (m_pImpl || path.empty() || path[0] != '/')
        return false;
    m_resources[path] = std::move(resource);
    return true;
}

bool CDemoWebServer::AddPages(const std::string& path, const std::string& parameter, PageRenderer render)
{
    if (m_pImpl || path.empty() || path[0] != '/' || parameter.empty() || !render)
        return false;
    m_pages[path] = {parameter, std::move(render)};
    return true;
}

bool CDemoWebServer::Start(std::string* error)
{
    if (m_pImpl)
        return true;
    auto pImpl = std::make_unique<Impl>();
    beast::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
    pImpl->acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        pImpl->acceptor.bind(endpoint, ec);
    if (!ec)
        pImpl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error)
            *error = "cannot listen on 127.0.0.1: " + ec.message();
        return false;
    }
    m_port = pImpl->acceptor.local_endpoint().port();
    m_pImpl = std::move(pImpl);
    m_pImpl->Accept(*this);
    m_thread = std::thread([pImpl = m_pImpl.get()] { pImpl->ioc.run(); });
    return true;
}

void CDemoWebServer::Stop()
{
    if (!m_pImpl)
        return;
    m_pImpl->ioc.stop();
    if (m_thread.joinable())
        m_thread.join();
    m_pImpl.reset(); // closes the listener and every connection
}

std::string CDemoWebServer::Origin() const
{
    return m_port ? "http://127.0.0.1:" + std::to_string(m_port) : std::string();
}

std::vector<CDemoWebServer::Served> CDemoWebServer::TakeServed()
{
    std::lock_guard lock(m_servedMutex);
    return std::exchange(m_served, {});
}

void CDemoWebServer::Record(Served served)
{
    std::lock_guard lock(m_servedMutex);
    if (m_served.size() >= kMaxServedLog)
        m_served.erase(m_served.begin());
    m_served.push_back(std::move(served));
}

CDemoWebServer::Answer CDemoWebServer::Lookup(const std::string& method, const std::string& target,
                                              Resource& rendered) const
{
    if (method != "GET" && method != "HEAD")
        return {405, nullptr};
    if (target.size() > kMaxTargetBytes)
        return {414, nullptr};
    const size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    const std::string query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    if (auto pages = m_pages.find(path); pages != m_pages.end()) {
        const std::optional<std::string> value = QueryValue(query, pages->second.parameter);
        rendered = {};
        try {
            if (!value || !pages->second.render(*value, rendered))
                return {404, nullptr};
        } catch (const std::exception&) {
            return {500, nullptr}; // the server thread goes on
        }
        return {200, &rendered};
    }
    auto it = m_resources.find(path);
    return it == m_resources.end() ? Answer{404, nullptr} : Answer{200, &it->second};
}

} // namespace demoweb
