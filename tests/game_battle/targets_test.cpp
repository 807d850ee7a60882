// Target choice through the controller's grid of units agrees exactly with a walk over the whole
// roster, through moves, deaths, take-offs, landings, resets, side changes and new units.
#include <gtest/gtest.h>

#include <random>

#include "BattleFixture.h"

using namespace game;
using battle_test::BattleFixture;

namespace {

class Targets : public BattleFixture {
protected:
    std::mt19937 rng{20261223};

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Whole and half coordinates, so equal distances (ties) are common.
    float Coord(int span) { return 0.5f * static_cast<float>(Int(-2 * span, 2 * span)); }
    host::Vector3 Place(int span) {
        return {Coord(span), Int(0, 3) == 0 ? Coord(6) : 0.0f, Coord(span)};  // some off the ground
    }

    // Every asker (and a few places off the field) against both queries.
    void ExpectAgreement(const std::vector<PlayerMovement*>& units, int round) {
        for (PlayerMovement* asker : units) {
            host::Vector3 pos = Int(0, 4) == 0 ? Place(60) : asker->transform().position();
            ASSERT_EQ(gc->GetNearestTarget(pos, asker), gc->WalkNearestTarget(pos, asker)) << "round " << round;
            float limit = static_cast<float>(Int(0, 24));
            ASSERT_EQ(gc->GetNearestTarget_2(pos, asker, limit), gc->WalkNearestTarget_2(pos, asker, limit))
                << "round " << round << " limit " << limit;
        }
    }
};

TEST_F(Targets, GridAgreesWithTheRosterWalk) {
    for (int army = 0; army < 6; ++army) {
        gc->bots.Clear();
        std::vector<PlayerMovement*> units;
        int span = Int(1, 3) * 10;  // dense and sparse fields
        int count = Int(2, 120);
        for (int i = 0; i < count; ++i) {
            host::Vector3 p = Place(span);
            PlayerMovement& pm = AddUnit({.isPlayer = Int(0, 1) == 0, .x = p.x, .z = p.z, .stay = true});
            pm.transform().SetPosition(p);
            units.push_back(&pm);
        }
        for (int round = 0; round < 12; ++round) {
            ExpectAgreement(units, round);
            bool moves = round % 2 == 0;  // odd rounds change units without moving any
            for (PlayerMovement* pm : units) {
                switch (Int(moves ? 0 : 3, 19)) {
                    case 0: case 1: case 2: pm->transform().SetPosition(Place(span)); break;
                    case 3: pm->isDead = true; break;
                    case 4: pm->ChangeState(MovementState::START_FLYING); break;
                    case 5: pm->ChangeState(MovementState::IDLE); break;  // lands
                    case 6: pm->ResetVariables(); break;                           // back to life
                    case 7: pm->SetIsPlayer(!pm->isPlayer); break;
                    default: break;
                }
            }
            if (round == 6) {  // late arrivals, like a summoned boss
                host::Vector3 p = Place(span);
                PlayerMovement& pm = AddUnit({.isPlayer = Int(0, 1) == 0, .x = p.x, .z = p.z, .stay = true});
                units.push_back(&pm);
            }
            if (round == 9) {  // everyone airborne or dead: the last flyer met, or none
                for (PlayerMovement* pm : units) {
                    if (Int(0, 1))
                        pm->ChangeState(MovementState::START_FLYING);
                    else
                        pm->isDead = true;
                }
            }
        }
    }
}

// Askers well off the enemy's grid, beside it, beyond a corner or behind their own lines, with
// the enemy thinly spread so that the nearest often stands in another cell than the edge cell
// the search starts from.
TEST_F(Targets, AskersFarOffTheEnemyGridGetTheSameAnswers) {
    for (int army = 0; army < 8; ++army) {
        gc->bots.Clear();
        std::vector<PlayerMovement*> askers;
        for (int i = 0; i < 40; ++i) AddUnit({.isPlayer = false, .x = Coord(10), .z = Coord(10), .stay = true});
        for (int i = 0; i < 6; ++i) askers.push_back(&AddUnit({.isPlayer = true, .stay = true}));
        for (int round = 0; round < 20; ++round)
            for (PlayerMovement* asker : askers) {
                float side = 12.0f + 0.5f * static_cast<float>(Int(0, 80));  // beyond the field's edge
                host::Vector3 pos{Int(0, 1) ? side : -side, 0.0f, Coord(24)};
                if (Int(0, 1)) std::swap(pos.x, pos.z);
                ASSERT_EQ(gc->GetNearestTarget(pos, asker), gc->WalkNearestTarget(pos, asker)) << "army " << army;
                float limit = static_cast<float>(Int(0, 40));
                ASSERT_EQ(gc->GetNearestTarget_2(pos, asker, limit), gc->WalkNearestTarget_2(pos, asker, limit))
                    << "army " << army << " limit " << limit;
            }
    }
}

// A unit carried by a new parent (as a rider sits on a mount) moves when the parent moves.
TEST_F(Targets, UnitFollowsItsNewParentIntoTheAnswers) {
    PlayerMovement& asker = AddUnit({.isPlayer = true, .stay = true});
    PlayerMovement& near = AddUnit({.isPlayer = false, .x = 4.0f, .stay = true});
    PlayerMovement& carried = AddUnit({.isPlayer = false, .x = 10.0f, .stay = true});
    EXPECT_EQ(gc->GetNearestTarget({0, 0, 0}, &asker), Info(near));
    host::GameObject& carrier = world.CreateObject("Carrier");
    carrier.transform().SetPosition({10, 0, 0});
    carried.transform().SetParent(&carrier.transform());
    EXPECT_EQ(gc->GetNearestTarget({0, 0, 0}, &asker), Info(near));
    carrier.transform().SetPosition({2, 0, 0});
    EXPECT_EQ(gc->GetNearestTarget({0, 0, 0}, &asker), Info(carried));
    EXPECT_EQ(gc->WalkNearestTarget({0, 0, 0}, &asker), Info(carried));
}

// Two enemies whose squared distances differ in the last bit but whose distances are the same
// float: the one added to the roster first wins, wherever the grid keeps it.
TEST_F(Targets, EqualDistancesFromDifferentSquaresGoToTheEarlierUnit) {
    PlayerMovement& asker = AddUnit({.isPlayer = true, .stay = true});
    for (int i = 0; i < 40; ++i)  // a spread-out field, so the two stand in different cells
        AddUnit({.isPlayer = false, .x = 20.0f + static_cast<float>(i % 8), .z = -20.0f + static_cast<float>(i / 8)});
    PlayerMovement& early = AddUnit({.isPlayer = false, .x = 0.0625f, .z = 0x1.3ff99ap+2f, .stay = true});
    PlayerMovement& late = AddUnit({.isPlayer = false, .x = 5.0f, .stay = true});  // in the asker's cell
    host::Vector3 at{0, 0, 0};
    ASSERT_NE(host::Vector3::SqrDistance(at, early.transform().position()),
              host::Vector3::SqrDistance(at, late.transform().position()));
    ASSERT_EQ(host::Vector3::Distance(at, early.transform().position()),
              host::Vector3::Distance(at, late.transform().position()));
    EXPECT_EQ(gc->GetNearestTarget(at, &asker), Info(early));
    EXPECT_EQ(gc->GetNearestTarget_2(at, &asker, 1.0f), Info(early));
}

}  // namespace
