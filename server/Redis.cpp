/*
 * Implements a room directory shared by several server processes through Redis: a RESP encoder and
 * incremental parser, a pipelined Asio connection, and a directory that pairs rooms by a Lua
 * script and carries messages by publish/subscribe. MakeRedisDirectory blocks at start-up while it
 * connects, takes a server number and subscribes; from then on replies, pushes and timers arrive
 * as callbacks of the io_context. One connection carries commands and a second the subscription,
 * so pushes never mix with replies. Losing either makes pairing fail until both have been
 * replaced. Nothing here locks, so the directory must be used on the thread that runs the
 * io_context.
 */
#include "server/Redis.h"

// Boost 1.74's coroutine support uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <array>
#include <chrono>
#include <deque>
#include <cstdlib>
#include <functional>

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Bounds on what Redis may send: room traffic is a few hundred bytes, pairing answers two names.
constexpr long long kMaxBulk = 1 << 20;
constexpr long long kMaxItems = 64;
// The outermost value has depth 0, so a value inside four nested arrays is still read and one
// inside five is refused; this bounds Parse's recursion.
constexpr int kMaxDepth = 4;

// Pops waiting rooms until one is still in the directory (a room closed while it waited leaves
// its entry behind) and its owner still serving (a process that crashed stops renewing its
// "alive:" key, ARGV[3] followed by its name, within seconds), and answers {room, owner}; with
// nobody waiting, records ARGV[1] of process ARGV[2] as waiting and answers nil.
constexpr const char* kPairScript = R"lua(
while true do
  local room = redis.call('LPOP', KEYS[1])
  if not room then break end
  local owner = redis.call('HGET', KEYS[2], room)
  if owner then
    if owner == ARGV[2] or redis.call('EXISTS', ARGV[3] .. owner) == 1 then return {room, owner} end
    redis.call('HDEL', KEYS[2], room)
  end
end
redis.call('RPUSH', KEYS[1], ARGV[1])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2])
return false
)lua";

// One connection to Redis. Commands are pipelined: answers come back in order, each to the
// callback of its command. A connection in subscriber mode hands every value to onPush.
class RedisConnection : public std::enable_shared_from_this<RedisConnection> {
public:
    using ReplyFn = std::function<void(const Resp&)>;

    // The object must be owned by a shared_ptr: reads, writes and ConnectAsync call
    // shared_from_this to stay alive until their handlers have run.
    explicit RedisConnection(asio::io_context& io) : io_(io), socket_(io) {}

    // Connects and runs the io_context until it is done (at most `seconds`): for start-up only,
    // before the server serves.
    bool Connect(const std::string& host, uint16_t port, double seconds, std::string& error) {
        error_code ec;
        tcp::resolver resolver(io_);
        auto endpoints = resolver.resolve(host, std::to_string(port), ec);
        if (ec) {
            error = "cannot resolve redis host " + host + ": " + ec.message();
            return false;
        }
        bool done = false;
        asio::async_connect(socket_, endpoints, [&](error_code e, const tcp::endpoint&) {
            ec = e;
            done = true;
        });
        if (!Wait(done, seconds)) {
            error = "redis at " + host + ":" + std::to_string(port) + " did not answer";
            return false;
        }
        if (ec) {
            error = "cannot connect to redis at " + host + ":" + std::to_string(port) + ": " + ec.message();
            return false;
        }
        // Commands are small, so they should not be held back to fill a packet; a failure here
        // costs only latency and is ignored.
        socket_.set_option(tcp::no_delay(true), ec);
        // Call depends on this loop: without it no reply would ever be taken off the socket.
        Read();
        return true;
    }

    // Connects without running the io_context (a serving process): `done` gets "" once
    // connected, else the reason. An attempt that hangs is given up after `seconds`.
    void ConnectAsync(const std::string& host, uint16_t port, double seconds, std::function<void(const std::string&)> done) {
        auto self = shared_from_this();
        auto resolver = std::make_shared<tcp::resolver>(io_);
        auto timer = std::make_shared<asio::steady_timer>(io_);
        // Shared by the timer, the lookup and the connect, so that whichever ends first takes the
        // callback and the others find it empty. On a timeout, for example, closing the socket
        // makes the pending connect fail later, and that second report is dropped.
        auto finish = std::make_shared<std::function<void(const std::string&)>>(std::move(done));
        auto once = [finish, timer](const std::string& why) {
            timer->cancel();
            if (!*finish) return;
            // Moved out and then cleared explicitly, because a moved-from std::function is in an
            // unspecified state and the test above needs it empty.
            auto f = std::move(*finish);
            *finish = nullptr;
            f(why);
        };
        timer->expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(seconds)));
        timer->async_wait([self, resolver, once](error_code ec) {
            if (ec) return;  // cancelled: the attempt ended in time
            resolver->cancel();
            error_code ignore;
            self->socket_.close(ignore);
            once("did not answer");
        });
        resolver->async_resolve(host, std::to_string(port), [self, resolver, once](error_code ec, tcp::resolver::results_type found) {
            if (ec) {
                once("cannot resolve: " + ec.message());
                return;
            }
            asio::async_connect(self->socket_, found, [self, once](error_code e, const tcp::endpoint&) {
                if (e) {
                    once(e.message());
                    return;
                }
                error_code ignore;
                self->socket_.set_option(tcp::no_delay(true), ignore);
                self->Read();
                once("");
            });
        });
    }

    // Set by Fail alone and never reset, so a lost connection is replaced, not reopened.
    bool lost() const { return lost_; }

    // One command, waited for (start-up only). The `what` names it in an error, never its
    // arguments: one of them can be the password.
    bool Call(const std::vector<std::string>& args, const char* what, double seconds, Resp& reply,
              std::string& error) {
        bool done = false;
        Send(args, [&](const Resp& r) {
            reply = r;
            done = true;
        });
        if (!Wait(done, seconds)) {
            error = std::string("redis did not answer ") + what;
            return false;
        }
        // A connection lost during the wait ends here too, since Fail gives each waiting command
        // an Error reply.
        if (reply.type == Resp::Type::Error) {
            error = std::string("redis refused ") + what + ": " + reply.text;
            return false;
        }
        return true;
    }

    // The callback and the bytes are queued in the same order, which is what matches replies to
    // commands. On a lost connection `done` runs before Send returns, so the caller must be ready
    // for that.
    void Send(const std::vector<std::string>& args, ReplyFn done) {
        if (lost_) {
            if (done) done(LostReply());
            return;
        }
        // An empty callback takes its place in the queue too; otherwise the next reply would go to
        // the wrong command.
        waiting_.push_back(std::move(done));
        pending_ += RespCommand(args);
        // While a write is under way the bytes gather in pending_ and leave together in the next
        // one.
        if (!writing_) Write();
    }

    // Drops the owner's callbacks before closing, so the Fail that follows from the aborted read
    // cannot call into an owner that is gone. Commands still waiting get their Error reply from
    // that Fail.
    void Close() {
        onPush = nullptr;
        onLost = nullptr;
        error_code ec;
        socket_.close(ec);
    }

    // Gets values that arrive while no command waits; the confirmation of SUBSCRIBE therefore goes
    // to that command's own callback, not here.
    ReplyFn onPush;
    // Called at most once, after the waiting commands have been answered.
    std::function<void(const std::string&)> onLost;

private:
    // Runs handlers on the calling thread until one of them sets `done`, the connection is lost or
    // the time is up. `done` is a reference because it changes during the loop.
    bool Wait(const bool& done, double seconds) {
        auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        while (!done && !lost_ && std::chrono::steady_clock::now() < end) {
            // An io_context that ran out of work stays stopped and would return at once without
            // running anything, so it is restarted here and again before leaving.
            if (io_.stopped()) io_.restart();
            io_.run_one_until(end);
        }
        if (io_.stopped()) io_.restart();
        return done;
    }

    Resp LostReply() const {
        Resp r;
        r.type = Resp::Type::Error;
        r.text = "connection lost";
        return r;
    }

    // Must not be called while writing_ is set: async_write needs inflight_ unchanged until its
    // handler runs, and overlapping writes could mix their bytes. The swap leaves new commands an
    // empty pending_ to collect in.
    void Write() {
        writing_ = true;
        inflight_.swap(pending_);
        pending_.clear();
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(inflight_), [self](error_code ec, size_t) {
            self->writing_ = false;
            if (ec) {
                self->Fail(ec.message());
                return;
            }
            if (!self->pending_.empty() && !self->lost_) self->Write();
        });
    }

    // Keeps one read outstanding. Each chunk may hold several values or part of one; the loop
    // hands out the complete ones and reader_ keeps the rest for the next chunk.
    void Read() {
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(buf_), [self](error_code ec, size_t n) {
            if (ec) {
                self->Fail(ec == asio::error::eof ? "closed by redis" : ec.message());
                return;
            }
            self->reader_.Feed(self->buf_.data(), n);
            Resp value;
            while (!self->lost_ && self->reader_.Next(value)) {
                if (!self->waiting_.empty()) {
                    // Taken off the queue before it is called, so a callback may send another
                    // command, as Handshake does after AUTH, and that one joins the back.
                    ReplyFn done = std::move(self->waiting_.front());
                    self->waiting_.pop_front();
                    if (done) done(value);
                } else if (self->onPush) {
                    self->onPush(value);
                }
            }
            // Once the framing is broken there is no telling where the next value starts, so the
            // connection is given up.
            if (self->reader_.failed()) {
                self->Fail("redis sent what is not RESP");
                return;
            }
            if (!self->lost_) self->Read();
        });
    }

    // A failed read and a failed write can both arrive here; only the first counts.
    void Fail(const std::string& why) {
        if (lost_) return;
        // Set before the callbacks run, so a Send made from one of them is answered at once and
        // does not join the queue being emptied.
        lost_ = true;
        error_code ec;
        socket_.close(ec);
        Resp lost = LostReply();
        while (!waiting_.empty()) {
            ReplyFn done = std::move(waiting_.front());
            waiting_.pop_front();
            if (done) done(lost);
        }
        if (onLost) onLost(why);
    }

    asio::io_context& io_;
    tcp::socket socket_;
    RespReader reader_;
    std::array<char, 8192> buf_{};
    std::deque<ReplyFn> waiting_;
    std::string pending_, inflight_;
    bool writing_ = false, lost_ = false;
};

// Where this process reaches Redis, kept for reconnecting.
struct RedisPlace {
    std::string host;
    uint16_t port = 6379;
    std::string password;
};

// Keeps the process's server number from being handed out again: a Redis that came back empty
// has lost its counter, and a process starting now must not take the name of one still serving.
constexpr const char* kKeepNumberScript = R"lua(
local n = tonumber(redis.call('GET', KEYS[1]) or '0')
if n < tonumber(ARGV[1]) then redis.call('SET', KEYS[1], ARGV[1]) end
return 1
)lua";

// Its callbacks hold a plain `this`. Those on the connections are removed by Close, and the timers
// and reconnect steps check alive_ first, because cancelling cannot recall a handler that is
// already queued.
class RedisDirectory : public RoomDirectory {
public:
    RedisDirectory(asio::io_context& io, RedisPlace place, std::shared_ptr<RedisConnection> commands,
                   std::shared_ptr<RedisConnection> events, std::string prefix, std::string self, int firstId,
                   std::function<void(const std::string&)> log)
        : io_(io), place_(std::move(place)), retry_(io), beat_(io), prefix_(std::move(prefix)), self_(std::move(self)),
          firstId_(firstId), log_(std::move(log)) {
        // Both connections must already be past AUTH, and `events` subscribed. The first beat goes
        // out at once, so other processes can pair with this one's rooms without delay.
        Use(std::move(commands), std::move(events));
        Beat();
    }
    ~RedisDirectory() override {
        retry_.cancel();
        beat_.cancel();
        commands_->Close();
        events_->Close();
    }

    void Pair(const std::string& fresh, PairFn done) override {
        if (lost_) {
            Paired failed;
            failed.failed = true;
            done(failed);
            return;
        }
        // "2" is the number of keys: the waiting list and the room table are KEYS[1] and KEYS[2],
        // the rest is ARGV. Redis runs a script as one step, so two processes cannot pop the same
        // room. If A asks with nobody waiting, its room is queued; B's call then pops it and gets
        // A's room and name.
        commands_->Send({"EVAL", kPairScript, "2", prefix_ + "waiting", prefix_ + "rooms", fresh, self_, prefix_ + "alive:"},
                        [done](const Resp& r) {
                            Paired answer;
                            // Two strings mean a partner was found; Nil, the script's false,
                            // leaves the answer empty because the fresh room now waits. Anything
                            // else, including the Error of a lost connection, is a failure.
                            if (r.type == Resp::Type::Array && r.items.size() == 2 &&
                                r.items[0].type == Resp::Type::Bulk && r.items[1].type == Resp::Type::Bulk) {
                                answer.room = r.items[0].text;
                                answer.owner = r.items[1].text;
                            } else if (r.type != Resp::Type::Nil) {
                                answer.failed = true;
                            }
                            done(answer);
                        });
    }

    // A count of 0 makes LREM remove every occurrence. While the connection is lost, Send drops
    // both commands.
    void RemoveRoom(const std::string& name) override {
        commands_->Send({"LREM", prefix_ + "waiting", "0", name}, nullptr);
        commands_->Send({"HDEL", prefix_ + "rooms", name}, nullptr);
    }

    std::string Self() const override { return self_; }
    int FirstUserId() const override { return firstId_; }

    // Reaches the events connection of the process numbered `to`, which hands the payload to
    // onPost. The number of receivers that Redis answers is not looked at.
    void Post(const std::string& to, const std::string& bytes) override {
        commands_->Send({"PUBLISH", prefix_ + "server:" + to, bytes}, nullptr);
    }

private:
    using Done = std::function<void(const std::string&)>;
    // Bounds the lookup and the connect together, for each connection.
    static constexpr double kConnectSeconds = 5.0;
    static constexpr std::chrono::seconds kFirstRetry{1}, kLastRetry{30};
    static constexpr long kAliveMs = 3000;

    // The callbacks capture `this`, so connections installed here must be closed before they are
    // replaced or the directory goes.
    void Use(std::shared_ptr<RedisConnection> commands, std::shared_ptr<RedisConnection> events) {
        commands_ = std::move(commands);
        events_ = std::move(events);
        commands_->onLost = [this](const std::string& why) { Lost(why); };
        events_->onLost = [this](const std::string& why) { Lost(why); };
        events_->onPush = [this](const Resp& v) {
            // ["message", channel, payload]
            if (v.type == Resp::Type::Array && v.items.size() == 3 && v.items[0].text == "message" && onPost)
                onPost(v.items[2].text);
        };
    }

    // The process tells it still serves: its "alive:" key lasts three beats, so the rooms of a
    // process that died are passed over by pairing within seconds.
    void SayAlive() { commands_->Send({"SET", prefix_ + "alive:" + self_, "1", "PX", std::to_string(kAliveMs)}, nullptr); }
    // The timer keeps going while Redis is lost and only the command is skipped, so beats resume
    // by themselves after a reconnect.
    void Beat() {
        if (!lost_) SayAlive();
        // A third of the key's life, 3000 / 3 = 1000 ms, so a single missed beat does not let it
        // expire.
        beat_.expires_after(std::chrono::milliseconds(kAliveMs / 3));
        beat_.async_wait([this, alive = std::weak_ptr<int>(alive_)](error_code ec) {
            if (!ec && !alive.expired()) Beat();
        });
    }

    // Until Redis is back, pairing answers "server down"; the process tries again after 1 s,
    // then twice as long each time up to 30 s.
    void Lost(const std::string& why) {
        // When Redis goes down both connections usually report it; the second report must not
        // start another retry chain.
        if (lost_) return;
        lost_ = true;
        log_("redis connection lost (" + why + "): no pairing until it is back");
        wait_ = kFirstRetry;
        RetryLater();
    }

    void RetryLater() {
        retry_.expires_after(wait_);
        // The waits run 1, 2, 4, 8, 16 and then 30 s, since 32 is cut to the limit; Lost starts
        // them over.
        wait_ = std::min(wait_ * 2, kLastRetry);
        retry_.async_wait([this, alive = std::weak_ptr<int>(alive_)](error_code ec) {
            if (!ec && !alive.expired()) Reconnect();
        });
    }

    // A command after the password (when there is one); `done` gets "" or why it failed.
    void Handshake(const std::shared_ptr<RedisConnection>& c, std::vector<std::string> command, const char* what,
                   Done done) {
        // Put off in a closure because the command may go out only after AUTH is accepted; without
        // a password it is sent at once.
        auto send = [c, command = std::move(command), what, done]() {
            c->Send(command, [what, done](const Resp& r) {
                // A loss in mid-handshake also comes as an Error reply, so `done` still runs and
                // Reconnect's count is completed.
                done(r.type == Resp::Type::Error ? std::string("refused ") + what + ": " + r.text : std::string());
            });
        };
        if (place_.password.empty()) {
            send();
            return;
        }
        c->Send({"AUTH", place_.password}, [send, done](const Resp& r) {
            if (r.type == Resp::Type::Error) done("refused the password: " + r.text);  // never the password itself
            else send();
        });
    }

    // Two fresh connections, set up as at the start (the same server number and channel);
    // they replace the lost ones once both are ready.
    void Reconnect() {
        auto commands = std::make_shared<RedisConnection>(io_);
        auto events = std::make_shared<RedisConnection>(io_);
        // Each connection reports to `step` once, whether it worked or not, and only the second
        // report decides. A failure of one thus waits for the other before both are closed and
        // retried.
        auto left = std::make_shared<int>(2);
        auto failure = std::make_shared<std::string>();
        std::weak_ptr<int> alive = alive_;
        Done step = [this, alive, commands, events, left, failure](const std::string& why) {
            if (alive.expired()) return;
            if (!why.empty() && failure->empty()) *failure = why;
            if (--*left > 0) return;
            // One connection may have finished its handshake and dropped while the other was still
            // busy. It has no onLost yet, so it must be asked.
            if (failure->empty() && (commands->lost() || events->lost())) *failure = "closed by redis";
            if (!failure->empty()) {
                commands->Close();
                events->Close();
                log_("redis still unreachable (" + *failure + ")");
                RetryLater();
                return;
            }
            // One of the old pair may still be up; closing it stops late pushes and a late loss
            // report from reaching the directory.
            commands_->Close();
            events_->Close();
            Use(commands, events);
            lost_ = false;
            // The key may have expired during the outage, so it is renewed now, on the new
            // connection, without waiting for the next beat.
            SayAlive();
            log_("redis connection back: pairing again as server " + self_);
        };
        auto connect = [this, alive, step](const std::shared_ptr<RedisConnection>& c, std::vector<std::string> command,
                                           const char* what) {
            c->ConnectAsync(place_.host, place_.port, kConnectSeconds,
                            [this, alive, step, c, command = std::move(command), what](const std::string& why) {
                                if (alive.expired()) return;
                                if (!why.empty()) step(why);
                                else Handshake(c, command, what, step);
                            });
        };
        // If this is server 7 and Redis came back empty, the counter is raised to 7 and the next
        // process to start gets 8. A counter already higher is left alone.
        connect(commands, {"EVAL", kKeepNumberScript, "1", prefix_ + "servers", self_}, "the server number");
        connect(events, {"SUBSCRIBE", prefix_ + "server:" + self_}, "the subscription");
    }

    asio::io_context& io_;
    RedisPlace place_;
    asio::steady_timer retry_, beat_;
    std::chrono::seconds wait_ = kFirstRetry;
    std::shared_ptr<RedisConnection> commands_, events_;
    std::string prefix_, self_;
    int firstId_;
    std::function<void(const std::string&)> log_;
    bool lost_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // callbacks that outlive the directory see it gone
};

}  // namespace

// Encodes a command as an array of bulk strings: {"GET", "a"} becomes *2, $3, GET, $1, a, each
// ended by CR LF. Lengths count bytes, so an argument may hold binary data or line breaks.
std::string RespCommand(const std::vector<std::string>& args) {
    std::string out = "*" + std::to_string(args.size()) + "\r\n";
    for (const std::string& a : args) {
        out += "$" + std::to_string(a.size()) + "\r\n";
        out += a;
        out += "\r\n";
    }
    return out;
}

void RespReader::Feed(const char* data, size_t size) {
    if (failed_) return;
    // Everything has been consumed, so the buffer can start over without moving any bytes.
    if (pos_ > 0 && pos_ == buf_.size()) {
        buf_.clear();
        pos_ = 0;
    }
    buf_.append(data, size);
}

// Parses on a copy of pos_ and into a local value. An incomplete value therefore changes neither
// pos_ nor `out`, and is parsed again from its start when more bytes have come. A malformed one
// makes the reader fail for good.
bool RespReader::Next(Resp& out) {
    if (failed_) return false;
    size_t pos = pos_;
    Resp value;
    int r = Parse(pos, value, 0);
    if (r < 0) failed_ = true;
    if (r <= 0) return false;
    pos_ = pos;
    // Consumed bytes are cut off only past 64 KiB, because erasing from the front moves the rest
    // of the buffer.
    if (pos_ > 65536) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    out = std::move(value);
    return true;
}

// Returns 1 for a complete value, 0 when more bytes are needed and -1 when malformed. `pos` moves
// only on 1, but `out` may be partly filled otherwise, so callers discard it.
int RespReader::Parse(size_t& pos, Resp& out, int depth) {
    if (depth > kMaxDepth) return -1;
    size_t end = buf_.find("\r\n", pos);
    // A header line still unfinished after 64 KiB is refused, so the buffer cannot grow without
    // end.
    if (end == std::string::npos) return buf_.size() - pos > 64 * 1024 ? -1 : 0;
    if (end == pos) return -1;
    char kind = buf_[pos];
    std::string line = buf_.substr(pos + 1, end - pos - 1);
    size_t after = end + 2;
    auto number = [&](long long& n) {
        if (line.empty() || line.size() > 20) return false;
        size_t i = line[0] == '-' ? 1 : 0;
        if (i == line.size()) return false;
        n = 0;
        for (; i < line.size(); ++i) {
            if (line[i] < '0' || line[i] > '9') return false;
            n = n * 10 + (line[i] - '0');
            // Checked after each digit, so n is at most 1048576 before the next multiplication and
            // cannot overflow. Integer replies are held to the same size, in either sign.
            if (n > kMaxBulk) return false;
        }
        if (line[0] == '-') n = -n;
        return true;
    };
    long long n = 0;
    switch (kind) {
        case '+':
        case '-':
            out.type = kind == '+' ? Resp::Type::Simple : Resp::Type::Error;
            out.text = line;
            pos = after;
            return 1;
        case ':':
            if (!number(n)) return -1;
            out.type = Resp::Type::Integer;
            out.number = n;
            pos = after;
            return 1;
        case '$':
            if (!number(n) || n < -1) return -1;
            if (n == -1) {
                out.type = Resp::Type::Nil;
                pos = after;
                return 1;
            }
            // The 2 is for the closing CR LF. For $5 and hello at the start of the buffer, `after`
            // is 4, so 4 + 5 + 2 = 11 bytes are needed and the next value begins at 11.
            if (buf_.size() < after + static_cast<size_t>(n) + 2) return 0;
            if (buf_.compare(after + static_cast<size_t>(n), 2, "\r\n") != 0) return -1;
            out.type = Resp::Type::Bulk;
            out.text = buf_.substr(after, static_cast<size_t>(n));
            pos = after + static_cast<size_t>(n) + 2;
            return 1;
        case '*': {
            if (!number(n) || n < -1 || n > kMaxItems) return -1;
            if (n == -1) {
                out.type = Resp::Type::Nil;
                pos = after;
                return 1;
            }
            out.type = Resp::Type::Array;
            size_t at = after;
            for (long long i = 0; i < n; ++i) {
                Resp item;
                int r = Parse(at, item, depth + 1);
                // An unfinished or bad item decides for the whole array; with 0 the items already
                // read are parsed again next time.
                if (r <= 0) return r;
                out.items.push_back(std::move(item));
            }
            pos = at;
            return 1;
        }
        default: return -1;
    }
}

// Blocks the caller while it runs the io_context, and returns null with `error` set at the first
// step that fails. The server number must come before the subscription, whose channel is named
// after it.
std::unique_ptr<RoomDirectory> MakeRedisDirectory(asio::io_context& io, const Config& config,
                                                  std::function<void(const std::string&)> log, std::string& error) {
    // The last colon separates the port, so the colons of a bracketed IPv6 address stay in the
    // host: [::1]:6380 gives [::1], and the brackets come off below. With no colon the port is
    // 6379.
    size_t colon = config.redis.rfind(':');
    std::string host = colon == std::string::npos ? config.redis : config.redis.substr(0, colon);
    long port = 6379;
    if (colon != std::string::npos) {
        char* end = nullptr;
        port = std::strtol(config.redis.c_str() + colon + 1, &end, 10);
        // Trailing characters are refused by the first test; an empty port reads as 0 and is
        // refused by the range.
        if (*end != '\0' || port < 1 || port > 65535) {
            error = "redis: host:port is needed (got \"" + config.redis + "\")";
            return nullptr;
        }
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    constexpr double kWait = 5.0;
    auto commands = std::make_shared<RedisConnection>(io);
    auto events = std::make_shared<RedisConnection>(io);
    Resp reply;
    // Authentication belongs to a connection, so each of the two needs its own AUTH before any
    // other command.
    for (auto* c : {commands.get(), events.get()}) {
        if (!c->Connect(host, static_cast<uint16_t>(port), kWait, error)) return nullptr;
        if (!config.redisPassword.empty() && !c->Call({"AUTH", config.redisPassword}, "the password", kWait, reply, error))
            return nullptr;
    }
    std::string prefix = "skirmora:" + config.zone + ":";
    // INCR is atomic, so processes starting together get different numbers; the zone in the prefix
    // gives each zone its own counter.
    if (!commands->Call({"INCR", prefix + "servers"}, "a server number", kWait, reply, error)) return nullptr;
    if (reply.type != Resp::Type::Integer || reply.number < 1) {
        error = "redis gave no server number";
        return nullptr;
    }
    // The number also picks the user id range below: server 3 starts at 6000001. The remainder of
    // 1000 keeps the highest start at 1998000001, which fits a 32-bit int; number 1000 starts at 1
    // again.
    std::string self = std::to_string(reply.number);
    if (!events->Call({"SUBSCRIBE", prefix + "server:" + self}, "the subscription", kWait, reply, error)) return nullptr;
    // Each process its own range of two million user ids.
    int firstId = static_cast<int>((std::stoll(self) % 1000) * 2000000 + 1);
    log("sharing rooms through redis at " + host + ":" + std::to_string(port) + " as server " + self);
    RedisPlace place{host, static_cast<uint16_t>(port), config.redisPassword};
    return std::make_unique<RedisDirectory>(io, std::move(place), commands, events, prefix, self, firstId,
                                            std::move(log));
}

}  // namespace server
