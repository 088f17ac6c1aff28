/*
 * Serves GET and HEAD on a loopback port, with one thread running all socket work. The accept loop
 * passes each new socket to Admit, which makes a Session when Places has room and otherwise a
 * Refusal with a short 503. A Session goes round from waiting to reading, Lookup, writing and
 * waiting again, and its pending handler holds the shared pointer that keeps it alive. The
 * resource and page tables are filled before Start and then read without a lock, while the log of
 * answered requests is shared with other threads under a mutex. Stop ends the loop and joins the
 * thread before it frees the sockets.
 */
#include "DemoWeb/DemoWebServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <utility>

namespace demoweb {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

// Gives 0 to 15 for a hex digit of either case ('b' is 'b' - 'a' + 10 = 11) and -1 for any other
// character, which FormDecode uses to spot a broken escape.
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
    // "%41+b" becomes "A b", as 4 * 16 + 1 is 65. An escape cut short by the end of the text, such
    // as "%4", fails the length test and is copied as it stands.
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
        // The last pair has no '&' after it. Setting end to the query's size makes the next start
        // lie beyond the loop's limit; npos + 1 would wrap to 0 and scan the query again without
        // end.
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        // The pair is split before it is decoded, so an escaped '&' or '=' stays part of the
        // value. A pair without '=' counts as a name with an empty value, and of several pairs
        // with the same name the first one wins.
        const size_t eq = pair.find('=');
        if (FormDecode(pair.substr(0, eq)) == name)
            return FormDecode(eq == std::string::npos ? std::string() : pair.substr(eq + 1));
        start = end + 1;
    }
    return std::nullopt;
}

// Gives a text for any status, so that Reply can take its length without a null test. The texts
// are literals and outlive the write that sends them.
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

// Sent as raw bytes, because a Refusal parses no request. Content-Length must be kept equal to the
// body: "server busy" and its newline are 12 bytes.
constexpr char kBusyAnswer[] = "HTTP/1.1 503 Service Unavailable\r\n"
                               "Server: nuvaro-demo-web\r\n"
                               "Content-Type: text/plain; charset=utf-8\r\n"
                               "Content-Length: 12\r\n"
                               "Retry-After: 1\r\n"
                               "Connection: close\r\n"
                               "\r\n"
                               "server busy\n";

// What the accept loop bounds. Server thread only.
struct Places
{
    // The sum of the counts in perClient; Take and Free change both together.
    size_t connections = 0;
    std::map<asio::ip::address, size_t> perClient;
    // Counted by Refusal itself, apart from the places above, so refused connections use up no
    // session's place.
    size_t refusing = 0;

    bool Take(const asio::ip::address& client)
    {
        if (connections >= CDemoWebServer::kMaxConnections)
            return false;
        // A new client starts at 0, which is below the limit, so its entry is counted up at once
        // and no zero entry stays behind. With a limit of 16, the 17th connection of one address
        // is turned down even while the total is far below 64.
        auto it = perClient.try_emplace(client, 0).first;
        if (it->second >= CDemoWebServer::kMaxConnectionsPerClient)
            return false;
        ++it->second;
        ++connections;
        return true;
    }
    void Free(const asio::ip::address& client)
    {
        // Must run once for each Take that succeeded: the counts are unsigned and would wrap below
        // zero. Dropping an entry at zero keeps the map as small as the set of connected clients.
        --connections;
        if (auto it = perClient.find(client); it != perClient.end() && --it->second == 0)
            perClient.erase(it);
    }
};

// One connection: waits for a request, reads it, answers it, and waits for the
// next while the client keeps the connection alive. Lives on the server thread only.
class Session : public std::enable_shared_from_this<Session>
{
public:
    Session(tcp::socket socket, asio::ip::address client, CDemoWebServer& server, Places& places)
        : m_stream(std::move(socket)), m_client(std::move(client)), m_server(server), m_places(places)
    {
    }
    // Covers sessions that go without Close, such as those destroyed together with the io_context.
    ~Session() { _Uncount(); }

    // Between requests only the idle deadline runs; from a request's first byte
    // the short head deadline does, so that a client sending a byte now and then
    // keeps its place no longer than that.
    void WaitForRequest()
    {
        // A client may send its next request before it has the last answer. Those bytes are
        // already in the buffer, so waiting on the socket for them could last until the idle
        // deadline.
        if (m_buffer.size() > 0)
            return ReadRequest();
        m_stream.expires_after(CDemoWebServer::kIdleTimeout);
        m_stream.async_read_some(m_buffer.prepare(kFirstRead),
                                 [self = shared_from_this()](beast::error_code ec, size_t n) {
                                     if (ec)
                                         return self->Close();
                                     self->m_buffer.commit(n);
                                     self->ReadRequest();
                                 });
    }

private:
    static constexpr size_t kFirstRead = 512;

    void ReadRequest()
    {
        // A parser handles one message, so each request gets a new one, and the limits have to be
        // set again with it.
        m_parser.emplace();
        m_parser->header_limit(std::uint32_t(CDemoWebServer::kMaxHeaderBytes));
        m_parser->body_limit(CDemoWebServer::kMaxBodyBytes);
        // Set once for the whole read. Bytes that trickle in do not extend it, and it covers the
        // body as well as the head.
        m_stream.expires_after(CDemoWebServer::kHeadTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec)
    {
        // Here the client has gone or run out of time, so the connection closes without an answer.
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
        // The answer may point at m_rendered, which therefore has to stay unchanged until the
        // write is done. The next request is not read before then.
        const CDemoWebServer::Answer answer = m_server.Lookup(method, target, m_rendered);
        Reply(answer.status, answer.pResource, request.keep_alive(), request.method() == http::verb::head,
              request.version(), method, target);
    }

    // Sends the resource, or the status text when there is none. The response body is a span that
    // copies nothing, so its bytes must outlive the write: table entries, literals and m_rendered
    // all do.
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
        // A request that could not be parsed comes with an empty method and is left out of the
        // log. The entry is made before the write starts, so it does not prove that the client
        // received the answer.
        if (!method.empty())
            m_server.Record({method, target, status, size});
        m_stream.expires_after(CDemoWebServer::kIdleTimeout);
        http::async_write(m_stream, *m_response, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec || !self->m_response->keep_alive())
                return self->Close();
            self->WaitForRequest();
        });
    }

    void Close()
    {
        // The place is free before the client sees the close, so that it may connect again at once.
        _Uncount();
        beast::error_code ignored;
        // Errors are ignored because the peer may have gone already. No new operation follows, so
        // the session is freed once the last handler holding it returns.
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.socket().close(ignored);
    }

    void _Uncount()
    {
        // Close and the destructor both come here; the flag makes sure the place is given back
        // once.
        if (m_bCounted)
            m_places.Free(m_client);
        m_bCounted = false;
    }

    beast::tcp_stream m_stream;
    asio::ip::address m_client;
    // The bound is 8192 + 1024 = 9216 bytes, enough for the largest head and body that the parser
    // lets through.
    beast::flat_buffer m_buffer{CDemoWebServer::kMaxHeaderBytes + CDemoWebServer::kMaxBodyBytes};
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::optional<http::response<http::span_body<const char>>> m_response;
    CDemoWebServer::Resource m_rendered; // a page made for this request, until it is written
    CDemoWebServer& m_server;
    Places& m_places;
    bool m_bCounted = true;
};

// A connection beyond the bounds: a short 503, then what the client sends is read
// and dropped until it closes, for a bounded time (closing on unread data would
// reset the connection, and the client could lose the answer).
class Refusal : public std::enable_shared_from_this<Refusal>
{
public:
    // The counter goes up here and down in the destructor, so it matches the number of living
    // refusals however each of them ends.
    Refusal(tcp::socket socket, size_t& refusing) : m_stream(std::move(socket)), m_refusing(refusing)
    {
        ++m_refusing;
    }
    ~Refusal() { --m_refusing; }

    void Answer()
    {
        // This one deadline covers the write and the whole drain, since Drain does not renew it. A
        // client that keeps sending is dropped after 2 seconds.
        m_stream.expires_after(CDemoWebServer::kHeadTimeout);
        // The size is reduced by one to leave out the literal's closing null character.
        asio::async_write(m_stream, asio::buffer(kBusyAnswer, sizeof kBusyAnswer - 1),
                          [self = shared_from_this()](beast::error_code ec, size_t) {
                              if (ec)
                                  return;
                              beast::error_code ignored;
                              self->m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                              self->Drain();
                          });
    }

private:
    void Drain()
    {
        // Each read overwrites the last one's bytes. The end of the stream, an error or the
        // deadline stops the chain, and the last reference then goes and closes the socket.
        m_stream.async_read_some(asio::buffer(m_scratch),
                                 [self = shared_from_this()](beast::error_code ec, size_t) {
                                     if (!ec)
                                         self->Drain();
                                 });
    }

    beast::tcp_stream m_stream;
    size_t& m_refusing;
    char m_scratch[1024];
};

} // namespace

struct CDemoWebServer::Impl
{
    Places places; // before the io_context: sessions freed with it still count down
    // Declared before the acceptor, which needs it and must be destroyed first.
    asio::io_context ioc{1};
    tcp::acceptor acceptor{ioc};

    void Accept(CDemoWebServer& server)
    {
        // One accept is pending at a time and its handler starts the next, which also keeps run()
        // from returning for lack of work. A failed accept does not end the loop, but a stopped or
        // closed acceptor does. The handler holds plain pointers, valid because Stop joins the
        // thread before Impl is freed.
        acceptor.async_accept([this, &server](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor.is_open())
                return;
            if (!ec)
                Admit(server, std::move(socket));
            Accept(server);
        });
    }

    void Admit(CDemoWebServer& server, tcp::socket socket)
    {
        beast::error_code ec;
        const tcp::endpoint peer = socket.remote_endpoint(ec);
        if (ec)
            return; // gone already
        // A place taken here belongs to the new Session, which gives it back when it closes.
        if (places.Take(peer.address())) {
            std::make_shared<Session>(std::move(socket), peer.address(), server, places)->WaitForRequest();
            return;
        }
        // Counts both kinds of refusal, those answered 503 and those closed without an answer.
        ++server.m_nRefused;
        if (places.refusing < kMaxRefusing)
            std::make_shared<Refusal>(std::move(socket), places.refusing)->Answer();
        // else: a flood; the socket closes as it goes
    }
};

CDemoWebServer::CDemoWebServer() = default;

CDemoWebServer::~CDemoWebServer()
{
    // Needed before the members go: destroying a thread that is still joinable ends the process.
    Stop();
}

bool CDemoWebServer::Add(const std::string& path, Resource resource)
{
    // The table is closed while Impl exists, which is what lets Lookup read it without a lock.
    // Adding a path again replaces its resource.
    if (m_pImpl || path.empty() || path[0] != '/')
        return false;
    m_resources[path] = std::move(resource);
    return true;
}

bool CDemoWebServer::AddPages(const std::string& path, const std::string& parameter, PageRenderer render)
{
    // An empty renderer is turned down here, since calling one would throw on every request.
    if (m_pImpl || path.empty() || path[0] != '/' || parameter.empty() || !render)
        return false;
    m_pages[path] = {parameter, std::move(render)};
    return true;
}

bool CDemoWebServer::Start(std::string* error)
{
    if (m_pImpl)
        return true;
    // Kept local until the socket listens, so a failed Start leaves the server stopped and free to
    // try again.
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
    // The bind asked for port 0, so the real number is known only now.
    m_port = pImpl->acceptor.local_endpoint().port();
    m_nRefused = 0;
    m_pImpl = std::move(pImpl);
    // The first accept must be queued before the thread starts, or run() would find no work and
    // return at once.
    m_pImpl->Accept(*this);
    m_thread = std::thread([pImpl = m_pImpl.get()] { pImpl->ioc.run(); });
    return true;
}

void CDemoWebServer::Stop()
{
    if (!m_pImpl)
        return;
    // The order matters: the loop is told to stop, the thread is joined, and only then are the
    // objects it used freed. A page renderer must not call this, because the server thread cannot
    // join itself.
    m_pImpl->ioc.stop();
    if (m_thread.joinable())
        m_thread.join();
    m_pImpl.reset(); // closes the listener and every connection
}

std::string CDemoWebServer::Origin() const
{
    // The port is kept after Stop, so this still gives the last address then.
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
    // When the log is full the oldest entry makes room, so the newest 1000 are kept.
    if (m_served.size() >= kMaxServedLog)
        m_served.erase(m_served.begin());
    m_served.push_back(std::move(served));
}

CDemoWebServer::Answer CDemoWebServer::Lookup(const std::string& method, const std::string& target,
                                              Resource& rendered) const
{
    // The checks run in this order, so an overlong POST gets 405 and not 414.
    if (method != "GET" && method != "HEAD")
        return {405, nullptr};
    if (target.size() > kMaxTargetBytes)
        return {414, nullptr};
    const size_t mark = target.find('?');
    // The path is compared as sent, without decoding: "/a%2Ejpg" does not find "/a.jpg".
    const std::string path = target.substr(0, mark);
    const std::string query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    // Pages come before resources, so a page hides a resource added under the same path.
    if (auto pages = m_pages.find(path); pages != m_pages.end()) {
        const std::optional<std::string> value = QueryValue(query, pages->second.parameter);
        rendered = {};
        try {
            // A request without the parameter is a 404 and the renderer is not called; "?vid="
            // does call it, with an empty value.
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
