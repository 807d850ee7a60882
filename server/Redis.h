#pragma once
// Several server processes share one pairing queue and room directory in Redis; each process
// also listens on a Redis channel of its own for the room messages of the others.
//
// Keys, all under "skirmora:<zone>:":
//   servers          a counter: each process takes the next number as its name
//   waiting          the pairing queue, a list of room names, oldest first
//   rooms            the room directory, a hash from room name to the owning process's name
//   server:<name>    the channel of one process (Redis pub/sub)
//   alive:<name>     set by a serving process every second, lasting three: pairing passes
//                    over the waiting rooms of a process that has died
//
// Pairing is one Lua script, so two processes asking at once never both miss each other: it
// pops waiting rooms until one is still in the directory and answers it with its owner, or,
// when nobody waits, records the asking process's fresh room as waiting.
//
// A room lives in the process of the player who opened it (its owner: the countdown, the
// ready state and the seed are kept there). A player paired from another process is kept
// there by a stand-in room that forwards its room messages to the owner's channel and hands
// on what the owner sends back (Zone.cpp has the messages). Redis keeps the order of one
// connection's messages, which is all the set-up needs.
//
// When Redis goes away, pairing answers "server down" while the process reconnects by itself
// with the same name and channel (Redis.cpp). The connection speaks RESP itself over Asio. The password, when the Redis server asks for
// one, comes from the settings and is never logged.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "server/Config.h"
#include "server/Zone.h"

namespace server {

// One RESP value as Redis answers it.
struct Resp {
    enum class Type { Nil, Simple, Error, Integer, Bulk, Array };
    Type type = Type::Nil;
    std::string text;
    long long number = 0;
    std::vector<Resp> items;
};

// A command as RESP: an array of bulk strings.
std::string RespCommand(const std::vector<std::string>& args);

// Cuts a byte stream from Redis into values. Sizes are bounded; a stream that breaks the format
// or the bounds poisons the reader.
class RespReader {
public:
    void Feed(const char* data, size_t size);
    bool Next(Resp& out);
    bool failed() const { return failed_; }

private:
    // 1: a whole value read, 0: more bytes needed, -1: not RESP.
    int Parse(size_t& pos, Resp& out, int depth);
    std::string buf_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// Connects to the Redis of `config.redis` ("host:port"), takes this process's name and
// subscribes to its channel, all before the server serves. Null with `error` when Redis cannot
// be reached or refuses.
std::unique_ptr<RoomDirectory> MakeRedisDirectory(boost::asio::io_context& io, const Config& config,
                                                  std::function<void(const std::string&)> log, std::string& error);

}  // namespace server
