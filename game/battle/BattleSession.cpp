/*
 * Runs a battle frame by frame and boils it down to a record, a state hash and an optional trace.
 * Prepare builds the managers; Deal then resets, seeds, spawns and begins, in that order; Step
 * advances the world until Over says stop. The shared state is the controller's roster: Spawn
 * fills it, and StateHash, RecordOf and Trace walk it in insertion order, so the hash depends on
 * that order as well as on the units. Prepare has to succeed before Deal, because it sets the
 * controller and armies that the rest dereference. Whether the battle is won comes from the
 * controller's counters; the session itself only adds the time limit.
 */
#include "game/battle/BattleSession.h"

#include <chrono>
#include <cerrno>
#include <cstring>

#include "game/battle/BattleLayers.h"
#include "game/battle/BotInfo.h"
#include "game/battle/RegisterTypes.h"
#include "game/battle/effects/RangedBattleParts.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/sound/AudioBattleManager.h"
#include "host/core/CommandLine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/World.h"

namespace game {

namespace {
// Text longer than 63 characters is cut at the buffer's end rather than written past it.
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// FNV-1a over the exact bits: two builds agree on the hash only when they agree on every bit.
struct StateHasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the bit pattern, not a rounded value, so a difference in the last bit of one
    // coordinate already changes the result.
    void Float(float f) {
        if (f == 0.0f) f = 0.0f;  // -0 and +0 are the same state
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
};
}  // namespace

// ---------------------------------------------------------------- record

const KindRecord* BattleRecord::Find(Army kind, bool isPlayer) const {
    // The pointer returned leads into `kinds` and goes stale once that vector grows or the record
    // is destroyed.
    for (const KindRecord& k : kinds)
        if (k.kind == kind && k.isPlayer == isPlayer) return &k;
    return nullptr;
}

std::string BattleRecord::ToJsonLine() const {
    std::string s = "{\"result\": \"";
    s += gameOver ? BattleResultName(result) : "None";
    // Without a game over the time is written as null, so a battle cut off by the limit cannot be
    // mistaken for one that ended at 0.000.
    s += "\", \"game_over_at\": ";
    s += gameOver ? Fixed(gameOverAt, 3) : "null";
    s += ", \"player_alive\": " + std::to_string(playerAlive);
    s += ", \"enemy_alive\": " + std::to_string(enemyAlive);
    s += ", \"player_deaths\": " + std::to_string(playerDeaths);
    s += ", \"enemy_deaths\": " + std::to_string(enemyDeaths);
    s += ", \"frames\": " + std::to_string(frames);
    s += ", \"sim_seconds\": " + Fixed(simSeconds, 3);
    char hash[32];
    // The hash goes out as 16 hex digits in a string, because many JSON readers hold numbers as
    // doubles and would round a 64-bit value.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(stateHash));
    s += ", \"state_hash\": \"" + std::string(hash) + "\", \"kinds\": [";
    for (size_t i = 0; i < kinds.size(); ++i) {
        const KindRecord& k = kinds[i];
        s += i ? ", " : "";
        s += std::string("{\"kind\": \"") + ArmyName(k.kind) + "\", \"side\": \"" + (k.isPlayer ? "player" : "enemy") +
             "\", \"units\": " + std::to_string(k.units) + ", \"left\": " + std::to_string(k.left) +
             ", \"lost\": " + std::to_string(k.lost) + ", \"kills\": " + std::to_string(k.kills) +
             ", \"damage\": " + Fixed(k.damage, 1) + "}";
    }
    s += "], \"wall_ms\": " + Fixed(wallMs, 1) + "}";
    return s;
}

// ---------------------------------------------------------------- armies

bool BattleArmies::Prepare(BattleSession&, std::string&) { return true; }

// Works in two passes: the first fills `plan` or fails with the controller untouched, the second
// makes or reuses one unit per plan entry. army_ is not changed between deals, so entry i means
// the same unit each time and records_[i] can be dealt again.
bool TemplateArmies::Spawn(BattleSession& session, std::string& error) {
    // Every template and placement is checked before anything is made.
    struct Planned {
        std::shared_ptr<host::Template> t;
        const ArmyFileUnit* unit;
        bool isPlayer;
        size_t index;  // in its side's list, for messages
    };
    std::vector<Planned> plan;
    GameController& gc = session.controller();
    // A unit outside the battlefield would never meet the other army: the battle would only
    // run out its time.
    const host::Vector2 lo = gc.minBounds, hi = gc.maxBounds;
    // Enemies are planned before players. This order fixes the roster order, the numbers in the
    // unit names and the sequence of random draws in BotInfo::Setup, so changing it changes the
    // battle a seed gives.
    for (bool isPlayer : {false, true}) {
        const std::vector<ArmyFileUnit>& side = isPlayer ? army_.player : army_.enemy;
        for (size_t index = 0; index < side.size(); ++index) {
            const ArmyFileUnit& u = side[index];
            if (u.onGrid) {
                error = "army file: grid placement (\"quad\", \"column\", \"row\") needs the army manager";
                return false;
            }
            auto t = host::Resources::Load<host::Template>(UnitTemplatePath(u.kind));
            if (!t) {
                error = std::string("army file: no unit template for kind \"") + ArmyName(u.kind) + "\"";
                return false;
            }
            // The bounds are a Vector2 whose y holds the world's z. Written as a negated "inside"
            // test, so a NaN coordinate, which fails every comparison, is refused too.
            if (!(u.x >= lo.x && u.x <= hi.x && u.z >= lo.y && u.z <= hi.y)) {
                error = "army file: /" + std::string(isPlayer ? "player" : "enemy") + "/" + std::to_string(index) +
                        ": position " + Fixed(u.x, 1) + ", " + Fixed(u.z, 1) + " is outside the battlefield (x " +
                        Fixed(lo.x, 0) + " to " + Fixed(hi.x, 0) + ", z " + Fixed(lo.y, 0) + " to " + Fixed(hi.y, 0) + ")";
                return false;
            }
            plan.push_back({t, &u, isPlayer, index});
        }
    }
    // Units are made on the first deal and dealt again on the next ones.
    gc.bots = BotRoster();
    for (size_t i = 0; i < plan.size(); ++i) {
        const ArmyFileUnit& u = *plan[i].unit;
        host::Vector3 pos(u.x, 0.0f, u.z);
        // True only while records_ is still short, that is on the first deal; later deals find
        // records_[i] already there and only move, wake and set up the unit.
        if (i == records_.size()) {
            host::GameObject* g = host::Instantiate(*plan[i].t, pos, host::Quaternion::identity());
            // The number runs on across both sides, which keeps names unique: two enemies and one
            // player get _E0, _E1 and _P2. A repeated name would replace a roster entry instead of
            // adding one.
            g->name = std::string(ArmyName(u.kind)) + (plan[i].isPlayer ? "_P" : "_E") + std::to_string(i);
            records_.push_back(std::make_unique<BotInfo>(*g));
            records_.back()->army = u.kind;
        }
        BotInfo& info = *records_[i];
        info.transform->SetPosition(pos);
        info.gameObject->SetActive(true);
        // Draws one random number for the facing, so it has to run after SeedBattle and once per
        // unit to keep the deal repeatable.
        info.Setup(plan[i].isPlayer);
        gc.bots.Add(info.gameObject->name, &info);
    }
    return true;
}

void AddBattleFlags(host::CommandLine& cl, BattleSettings& s) {
    // The lower limits keep both times above zero: a zero frame time would never reach the time
    // limit, and Progress divides by maxSeconds.
    cl.Number("--seed", "N", &s.seed, uint64_t{0}, uint64_t{1} << 53, "random seed of the battle (default 1)")
        .Number("--dt", "F", &s.dt, 0.001f, 1.0f, "fixed frame time in seconds (default 1/60)")
        .Number("--max-seconds", "S", &s.maxSeconds, 0.001, 86400.0, "time limit of the battle (default 300)")
        .Text("--trace", "FILE", &s.tracePath, "write every unit's state each second as JSON lines");
}

void SeedBattle(GameController& gc, uint64_t seed) {
    host::Random::InitState(seed);
    // The physics steps fall on the same frames as in any other battle from this seed: what
    // the last frames gathered toward the next step (or slow motion toward the next frame)
    // would shift every step of this one.
    gc.RestartClock();
    gc.gameObject().world().time().speedAccumulator = 0.0;
}

GameController& SpawnBattleManagers(host::World& world) {
    host::GameObject& sound = world.CreateObject("AudioBattleManager");
    // GameController::Awake looks the sound manager up by this tag, so the text has to match there
    // and the object is made before the controller.
    sound.SetTag("AudioBattleManager");
    sound.AddComponent<AudioBattleManager>();
    host::GameObject& g = world.CreateObject("GameController");
    g.SetTag("GameController");
    GameController& gc = g.AddComponent<GameController>();
    SpawnRangedBattleParts(&gc);
    return gc;
}

// ---------------------------------------------------------------- session

BattleSession::BattleSession() : ownWorld_(std::make_unique<host::World>()), world_(ownWorld_.get()) {}
BattleSession::BattleSession(host::World& world) : world_(&world) {}

BattleSession::~BattleSession() {
    if (trace_) std::fclose(trace_);
    // Units point at records their makers own: the world goes first.
    ownWorld_.reset();
    ownArmies_.reset();
}

bool BattleSession::Prepare(BattleArmies& armies, const BattleSettings& settings, std::string& error) {
    settings_ = settings;
    // Only the address is kept and every later Deal calls through it, so the caller's armies have
    // to outlive their use by this session.
    armies_ = &armies;
    battle::RegisterTypes();
    world_->MakeCurrent();
    // Seeded here as well as in Deal, so that random draws made while the managers and armies are
    // being built repeat too.
    host::Random::InitState(settings.seed);
    battle::SetupBattleLayers();
    controller_ = &SpawnBattleManagers(*world_);
    controller_->mode = settings.mode;
    if (!settings.tracePath.empty() && !(trace_ = std::fopen(settings.tracePath.c_str(), "w"))) {
        error = "cannot write the trace file " + settings.tracePath;
        return false;
    }
    return armies.Prepare(*this, error);
}

bool BattleSession::Setup(BattleArmies& armies, const BattleSettings& settings, std::string& error) {
    return Prepare(armies, settings, error) && Deal(settings.seed, error);
}

bool BattleSession::Setup(const ArmyFile& army, const BattleSettings& settings, std::string& error) {
    ownArmies_ = std::make_unique<TemplateArmies>(army);
    return Setup(*ownArmies_, settings, error);
}

bool BattleSession::Deal(uint64_t seed, std::string& error) {
    // armies_ stays null until Prepare has run, and so does controller_, which the next lines
    // dereference.
    if (!armies_) {
        error = "battle session: no armies to deal";
        return false;
    }
    world_->MakeCurrent();
    // Reset walks the last battle's roster, so it comes before Spawn replaces it. Seeding follows
    // the reset and precedes the spawn, so the spawn's draws start from the seed.
    controller_->Reset();
    SeedBattle(*controller_, seed);
    if (!armies_->Spawn(*this, error)) return false;
    Begin();
    return true;
}

void BattleSession::Begin() {
    world_->MakeCurrent();
    // The army manager begins its generated battles itself.
    if (!controller_->canPlay) controller_->Begin();
    begunAt_ = world_->time().time;
    nextTrace_ = begunAt_;
    frames_ = 0;
    wallMs_ = 0.0;
}

double BattleSession::elapsed() const { return world_->time().time - begunAt_; }

bool BattleSession::Over() const {
    // The small tolerance absorbs rounding in the summed frame times: with a limit of 300, an
    // elapsed time a hair under 300 still ends the battle instead of running one more frame.
    return controller_->gameOverCalls > 0 || elapsed() >= settings_.maxSeconds - 1e-9;
}

double BattleSession::Progress() const {
    if (controller_->gameOverCalls > 0) return 1.0;
    double p = elapsed() / settings_.maxSeconds;
    return p < 0.0 ? 0.0 : p > 1.0 ? 1.0 : p;
}

bool BattleSession::Step() {
    if (Over()) return false;
    auto t0 = std::chrono::steady_clock::now();
    world_->MakeCurrent();
    // Tracing before the frame makes the first line show the units as dealt, at t 0.00. The due
    // time moves by whole seconds, not from the current time, so late frames do not add up to
    // drift.
    if (trace_ && world_->time().time + 1e-9 >= nextTrace_) {
        Trace();
        nextTrace_ += 1.0;
    }
    world_->Frame(settings_.dt);
    ++frames_;
    wallMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    bool over = Over();
    // The closing line is written whatever nextTrace_ says, so the trace ends on the final state.
    // It falls after the timing above and is not part of wallMs_.
    if (over && trace_) Trace();
    return !over;
}

BattleRecord BattleSession::RunToEnd() {
    while (Step()) {
    }
    return Record();
}

uint64_t BattleSession::StateHash() const { return StateHash(*controller_, frames_); }

uint64_t BattleSession::StateHash(const GameController& gc, long frames) {
    StateHasher h;
    // The frame count goes in first, so equal unit states reached after different numbers of
    // frames hash differently.
    h.Int(frames);
    for (const auto& e : gc.bots) {
        const BotInfo* b = e.second;
        const PlayerMovement* pm = b ? b->playerMovement : nullptr;
        if (!pm || !b->transform) continue;
        h.Bytes(e.first.data(), e.first.size());
        host::Vector3 p = b->transform->position();
        host::Quaternion q = b->transform->rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, pm->m_health}) h.Float(f);
        h.Int(static_cast<int64_t>(pm->currentMovementState));
        h.Int(pm->isDead ? 1 : 0);
    }
    return h.h;
}

BattleRecord BattleSession::Record() const {
    BattleRecord r = RecordOf(*controller_, frames_, begunAt_, elapsed());
    r.wallMs = wallMs_;
    return r;
}

BattleRecord BattleSession::RecordOf(const GameController& gc, long frames, double begunAt, double seconds) {
    BattleRecord r;
    r.gameOver = gc.gameOverCalls > 0;
    r.result = gc.firstGameOverResult;
    r.gameOverAt = r.gameOver ? gc.firstGameOverTime - begunAt : 0.0;
    r.playerDeaths = gc.playerBotsDied;
    r.enemyDeaths = gc.enemyBotsDied;
    for (bool isPlayer : {true, false}) {
        // Marks where this side's kinds start; searching from here keeps the enemy's bowmen, say,
        // from being added to the player's entry of the same kind.
        size_t first = r.kinds.size();
        for (const auto& e : gc.bots) {
            const BotInfo* b = e.second;
            const PlayerMovement* pm = b ? b->playerMovement : nullptr;
            if (!pm || pm->isPlayer != isPlayer) continue;
            if (!pm->isDead) ++(isPlayer ? r.playerAlive : r.enemyAlive);
            KindRecord* k = nullptr;
            for (size_t i = first; i < r.kinds.size(); ++i)
                if (r.kinds[i].kind == b->army) k = &r.kinds[i];
            if (!k) {
                // Finds the sorted place by enum value: with kinds 2 and 5 present, kind 3 goes in
                // between. The insert may move the vector's storage, so `k` is taken from its
                // result and not kept from one unit to the next.
                size_t at = first;
                while (at < r.kinds.size() && static_cast<int>(r.kinds[at].kind) < static_cast<int>(b->army)) ++at;
                k = &*r.kinds.insert(r.kinds.begin() + static_cast<std::ptrdiff_t>(at), KindRecord{b->army, isPlayer});
            }
            ++k->units;
            ++(pm->isDead ? k->lost : k->left);
            k->kills += pm->tally.kills;
            k->damage += pm->tally.damageDealt;
        }
    }
    r.frames = frames;
    r.simSeconds = seconds;
    r.stateHash = StateHash(gc, frames);
    return r;
}

void BattleSession::Trace() {
    std::string line = "{\"t\": " + Fixed(elapsed(), 2) + ", \"units\": [";
    bool first = true;
    for (const auto& e : controller_->bots) {
        const PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
        if (!pm) continue;
        host::Vector3 p = e.second->transform->position();
        line += first ? "" : ", ";
        first = false;
        line += "{\"name\": \"" + e.first + "\", \"player\": " + (pm->isPlayer ? "true" : "false") +
                ", \"x\": " + Fixed(p.x, 2) + ", \"z\": " + Fixed(p.z, 2) + ", \"health\": " + Fixed(pm->m_health, 1) +
                ", \"state\": \"" + MovementStateName(pm->currentMovementState) + "\", \"dead\": " +
                (pm->isDead ? "true" : "false") + "}";
    }
    line += "]}\n";
    // Only the first failure is remembered, as later ones tend to be its consequences. EIO stands
    // in when errno is 0, since traceErrno_ uses 0 for "no error".
    if (std::fputs(line.c_str(), trace_) == EOF && !traceErrno_) traceErrno_ = errno ? errno : EIO;
}

bool BattleSession::FinishTrace(std::string& error) {
    if (!trace_) return true;
    // A full disk shows at the last write or at the close: either makes the trace incomplete.
    if ((std::fflush(trace_) != 0 || std::ferror(trace_)) && !traceErrno_) traceErrno_ = errno ? errno : EIO;
    if (std::fclose(trace_) != 0 && !traceErrno_) traceErrno_ = errno ? errno : EIO;
    // The stream is gone after fclose even when that reports an error; clearing the pointer keeps
    // the destructor from closing it twice and makes later Steps skip tracing.
    trace_ = nullptr;
    if (!traceErrno_) return true;
    error = "the trace file " + host::Echo(settings_.tracePath) + " could not be written (" + std::strerror(traceErrno_) + ")";
    return false;
}

}  // namespace game
