#include "server/Net.h"

// Boost 1.74's coroutine support uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <array>
#include <chrono>
#include <deque>

#include "host/net/Wire.h"
#include "server/Redis.h"
#include "server/Zone.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;
using boost::system::error_code;

namespace {

double Now() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What both session kinds share: the bounded outbound queue and the one-time end.
class SessionBase : public Link {
public:
    SessionBase(Zone& zone, const Config& config, Server::LogFn& log) : zone_(zone), config_(config), log_(log) {}

    void Send(const Message& m) override {
        if (ended_ || flushThenClose_) return;
        std::string bytes;
        if (!Encode(m, bytes)) return;
        if (queued_ + bytes.size() > config_.outboundCap) {
            // A reader this far behind is not reading: drop it instead of growing without bound.
            if (config_.logLevel != "quiet") log_("connection " + std::to_string(id_) + ": slow reader dropped");
            Abort("slow reader");
            return;
        }
        queued_ += bytes.size();
        out_.push_back(std::move(bytes));
        if (!writing_) WriteNext();
    }

    void Close(const std::string& /*reason*/) override {
        flushThenClose_ = true;
        if (!writing_) Shutdown();
    }

    std::string Address() const override { return address_; }

protected:
    virtual bool Encode(const Message& m, std::string& out) = 0;
    virtual void WriteNext() = 0;
    virtual void Shutdown() = 0;
    virtual void Abort(const std::string& reason) = 0;

    // A whole payload arrived: decode it, or end a connection that does not speak the protocol.
    void Deliver(const uint8_t* data, size_t size) {
        Message m;
        std::string error;
        if (!host::net::DecodePayload(data, size, m, error)) {
            if (config_.logLevel != "quiet")
                log_("connection " + std::to_string(id_) + ": undecodable message (" + error + ")");
            Abort("bad message");
            return;
        }
        zone_.OnMessage(id_, m, Now());
    }

    // The first `count` queued messages are out. (A deque keeps the strings of the messages in
    // flight in place while more are queued behind them.)
    void Wrote(size_t count = 1) {
        for (size_t i = 0; i < count; ++i) {
            queued_ -= out_.front().size();
            out_.pop_front();
        }
        writing_ = false;
        if (ended_) return;
        if (!out_.empty()) {
            WriteNext();
        } else if (flushThenClose_) {
            Shutdown();
        }
    }

    void End(const std::string& reason) {
        if (ended_) return;
        ended_ = true;
        // The queue stays: a write in flight still reads its front.
        zone_.OnClosed(id_, reason);
    }

    Zone& zone_;
    const Config& config_;
    Server::LogFn& log_;
    int id_ = 0;
    std::string address_;
    std::deque<std::string> out_;
    size_t queued_ = 0;
    bool writing_ = false, flushThenClose_ = false, ended_ = false;
};

class TcpSession : public SessionBase, public std::enable_shared_from_this<TcpSession> {
public:
    TcpSession(tcp::socket socket, Zone& zone, const Config& config, Server::LogFn& log)
        : SessionBase(zone, config, log), socket_(std::move(socket)) {
        error_code ec;
        auto ep = socket_.remote_endpoint(ec);
        address_ = ec ? "?" : ep.address().to_string();
        socket_.set_option(tcp::no_delay(true), ec);
    }

    void Start() {
        id_ = zone_.OnOpen(shared_from_this(), Now());
        Read();
    }

private:
    bool Encode(const Message& m, std::string& out) override { return host::net::EncodeFrame(m, out); }

    void Read() {
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(buf_), [self](error_code ec, size_t n) {
            if (ec) {
                self->End(ec == asio::error::eof ? "closed by client" : ec.message());
                self->Kill();
                return;
            }
            self->reader_.Feed(self->buf_.data(), n);
            std::string payload;
            while (!self->ended_ && self->reader_.Next(payload))
                self->Deliver(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
            if (self->reader_.failed()) {
                if (self->config_.logLevel != "quiet")
                    self->log_("connection " + std::to_string(self->id_) + ": bad frame length");
                self->Abort("bad frame");
                return;
            }
            if (!self->ended_) self->Read();
        });
    }

    // Everything queued goes out in one gathered write: under load a reader gets its messages
    // in one system call instead of one each.
    void WriteNext() override {
        writing_ = true;
        inflight_.clear();
        for (const std::string& m : out_) inflight_.push_back(asio::buffer(m));
        size_t count = out_.size();
        auto self = shared_from_this();
        asio::async_write(socket_, inflight_, [self, count](error_code ec, size_t) {
            if (ec) {
                self->End(ec.message());
                self->Kill();
                return;
            }
            self->Wrote(count);
        });
    }

    void Shutdown() override {
        error_code ec;
        socket_.shutdown(tcp::socket::shutdown_send, ec);
        // The read loop ends when the client closes its side; a client that never does is cut
        // off by the socket's close after a grace period.
        auto self = shared_from_this();
        grace_.expires_after(std::chrono::seconds(2));
        grace_.async_wait([self](error_code e) {
            if (!e) self->Kill();
        });
    }

    void Abort(const std::string& reason) override {
        End(reason);
        Kill();
    }

    void Kill() {
        error_code ec;
        grace_.cancel();
        socket_.close(ec);
    }

    tcp::socket socket_;
    asio::steady_timer grace_{socket_.get_executor()};
    std::array<uint8_t, 4096> buf_{};
    host::net::FrameReader reader_;
    std::vector<asio::const_buffer> inflight_;
};

class WsSession : public SessionBase, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket socket, Zone& zone, const Config& config, Server::LogFn& log)
        : SessionBase(zone, config, log), ws_(std::move(socket)) {
        error_code ec;
        auto ep = beast::get_lowest_layer(ws_).socket().remote_endpoint(ec);
        address_ = ec ? "?" : ep.address().to_string();
    }

    void Start() {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(host::net::kMaxPayload);
        ws_.binary(true);
        auto self = shared_from_this();
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
        ws_.async_accept([self](error_code ec) {
            beast::get_lowest_layer(self->ws_).expires_never();
            if (ec) {
                self->Kill();
                return;
            }
            self->id_ = self->zone_.OnOpen(self->shared_from_this(), Now());
            self->Read();
        });
    }

private:
    bool Encode(const Message& m, std::string& out) override { return host::net::EncodePayload(m, out); }

    void Read() {
        auto self = shared_from_this();
        ws_.async_read(buf_, [self](error_code ec, size_t) {
            if (ec) {
                self->End(ec == websocket::error::closed ? "closed by client" : ec.message());
                self->Kill();
                return;
            }
            if (!self->ws_.got_binary()) {
                self->Abort("text message");
                return;
            }
            auto data = self->buf_.cdata();
            self->Deliver(static_cast<const uint8_t*>(data.data()), data.size());
            self->buf_.consume(self->buf_.size());
            if (!self->ended_) self->Read();
        });
    }

    void WriteNext() override {
        writing_ = true;
        auto self = shared_from_this();
        ws_.async_write(asio::buffer(out_.front()), [self](error_code ec, size_t) {
            if (ec) {
                self->End(ec.message());
                self->Kill();
                return;
            }
            self->Wrote();
        });
    }

    void Shutdown() override {
        if (closing_) return;
        closing_ = true;
        auto self = shared_from_this();
        ws_.async_close(websocket::close_code::normal, [self](error_code) {});
    }

    void Abort(const std::string& reason) override {
        End(reason);
        Kill();
    }

    void Kill() {
        error_code ec;
        beast::get_lowest_layer(ws_).socket().close(ec);
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buf_;
    bool closing_ = false;
};

}  // namespace

struct Server::Impl {
    Config config;
    LogFn log;
    asio::io_context io{1};
    tcp::acceptor tcpAcceptor{io};
    tcp::acceptor wsAcceptor{io};
    udp::socket udpSocket{io};
    udp::endpoint udpFrom;
    std::array<uint8_t, 2048> udpBuf{};
    asio::steady_timer tick{io};
    asio::signal_set signals{io, SIGTERM, SIGINT};
    std::unique_ptr<Zone> zone;
    bool stopping = false;
    double stopDeadline = 0;

    Impl(const Config& c, LogFn l) : config(c), log(std::move(l)) {
        zone = std::make_unique<Zone>(config, MakeLocalDirectory(), log);
    }

    bool Listen(tcp::acceptor& a, uint16_t port, std::string& error) {
        error_code ec;
        auto address = asio::ip::make_address(config.host, ec);
        if (ec) {
            error = "bad host address " + config.host;
            return false;
        }
        tcp::endpoint ep(address, port);
        a.open(ep.protocol(), ec);
        if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) a.bind(ep, ec);
        if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            error = "cannot listen on " + config.host + ":" + std::to_string(port) + ": " + ec.message();
            return false;
        }
        return true;
    }

    // One accept loop per listener; each connection becomes a session of its kind.
    template <class Session>
    void Accept(tcp::acceptor& acceptor) {
        acceptor.async_accept([this, &acceptor](error_code ec, tcp::socket s) {
            if (!ec) std::make_shared<Session>(std::move(s), *zone, config, log)->Start();
            if (!stopping && ec != asio::error::operation_aborted) Accept<Session>(acceptor);
        });
    }

    void ReceiveUdp() {
        udpSocket.async_receive_from(asio::buffer(udpBuf), udpFrom, [this](error_code ec, size_t n) {
            if (ec) {
                if (!stopping && ec != asio::error::operation_aborted) ReceiveUdp();
                return;
            }
            std::string answer = zone->OnDatagram(udpFrom.address().to_string(), udpFrom.port(), udpBuf.data(), n);
            if (!answer.empty()) {
                error_code e;
                udpSocket.send_to(asio::buffer(answer), udpFrom, 0, e);
            }
            ReceiveUdp();
        });
    }

    void Tick() {
        tick.expires_after(std::chrono::milliseconds(50));
        tick.async_wait([this](error_code ec) {
            if (ec) return;
            zone->Tick(Now());
            if (stopping && (zone->ConnectionCount() == 0 || Now() > stopDeadline)) {
                io.stop();
                return;
            }
            Tick();
        });
    }

    void Stop() {
        if (stopping) return;
        stopping = true;
        stopDeadline = Now() + 2.0;
        error_code ec;
        tcpAcceptor.close(ec);
        wsAcceptor.close(ec);
        udpSocket.close(ec);
        signals.cancel(ec);
        log("shutting down: " + std::to_string(zone->ConnectionCount()) + " connections closing");
        zone->CloseAll("server shutting down");
    }
};

Server::Server(const Config& config, LogFn log) : impl_(std::make_unique<Impl>(config, std::move(log))) {}
Server::~Server() = default;

Zone& Server::zone() { return *impl_->zone; }

bool Server::Open(std::string& error) {
    Impl& m = *impl_;
    if (!m.config.redis.empty()) {
        auto directory = MakeRedisDirectory(m.io, m.config, m.log, error);
        if (!directory) return false;
        m.zone = std::make_unique<Zone>(m.config, std::move(directory), m.log);
    }
    if (!m.Listen(m.tcpAcceptor, m.config.tcpPort, error) || !m.Listen(m.wsAcceptor, m.config.wsPort, error))
        return false;
    error_code ec;
    auto address = asio::ip::make_address(m.config.host, ec);
    udp::endpoint ep(address, m.config.udpPort);
    m.udpSocket.open(ep.protocol(), ec);
    if (!ec) m.udpSocket.bind(ep, ec);
    if (ec) {
        error = "cannot bind UDP " + m.config.host + ":" + std::to_string(m.config.udpPort) + ": " + ec.message();
        return false;
    }
    return true;
}

uint16_t Server::tcpPort() const { return impl_->tcpAcceptor.local_endpoint().port(); }
uint16_t Server::udpPort() const { return impl_->udpSocket.local_endpoint().port(); }
uint16_t Server::wsPort() const { return impl_->wsAcceptor.local_endpoint().port(); }

void Server::Run() {
    Impl& m = *impl_;
    m.signals.async_wait([this](error_code ec, int) {
        if (!ec) Stop();
    });
    m.Accept<TcpSession>(m.tcpAcceptor);
    m.Accept<WsSession>(m.wsAcceptor);
    m.ReceiveUdp();
    m.Tick();
    m.io.run();
}

void Server::Stop() {
    asio::post(impl_->io, [this] { impl_->Stop(); });
}

}  // namespace server
