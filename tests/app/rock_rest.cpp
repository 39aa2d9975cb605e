// rock_rest: where the physics library leaves one of Starfall's rocks. It builds the play field's
// physics from the numbers the game is written with (the ground line, the basket standing at the
// field's centre, one rock dropped at a given x with a given spin), steps it as the game does, once
// a frame by 1/60 s, and prints where the rock comes to rest:
//
//   rock_rest X SPIN    ->    "rest x y angle step"
//
// x and y are the rock's centre in field points (origin bottom left), angle in radians, step the
// first step after which the rock moved less than a hundredth of a point a step for a second.
// Every number a script hands the library reaches it as a 32-bit float, as the script bindings
// pass it; this program narrows its numbers the same way, so that both runs compute the same steps.
#include <chipmunk/chipmunk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

cpFloat narrow(double value)
{
    return static_cast<cpFloat>(static_cast<float>(value));
}

cpVect vec(double x, double y)
{
    return cpv(narrow(x), narrow(y));
}

// The play field's numbers (samples/starfall/src/physics.js).
constexpr double kGravity = -900;
constexpr double kGroundY = 96;
constexpr double kBasketX = 400, kBasketY = 120;
constexpr double kDropY = 640;
constexpr double kStep = 1.0 / 60;
constexpr int kRocks = 1, kGround = 2, kBasket = 3;
// The basket's rim and sides, and the rock, from their pictures (centred, y up).
const double kBasketShape[] = {-46, 16, 46, 16, 32, -18, -32, -18};
const double kRockShape[] = {-12, 10, 0, 16, 13, 12, 17, -2, 10, -15, -6, -16, -16, -4};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rock_rest X SPIN\n");
        return 2;
    }
    const double dropX = std::atof(argv[1]);
    const double spin = std::atof(argv[2]);

    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, vec(0, kGravity));

    cpShape* ground =
        cpSegmentShapeNew(cpSpaceGetStaticBody(space), vec(-400, kGroundY), vec(1200, kGroundY), 0);
    cpShapeSetElasticity(ground, narrow(0.5));
    cpShapeSetFriction(ground, narrow(0.8));
    cpShapeSetCollisionType(ground, kGround);
    cpSpaceAddShape(space, ground);

    cpBody* basket = cpSpaceAddBody(space, cpBodyNewKinematic());
    cpBodySetPosition(basket, vec(kBasketX, kBasketY));
    cpVect basketVerts[4];
    for (int i = 0; i < 4; ++i)
        basketVerts[i] = vec(kBasketShape[2 * i], kBasketShape[2 * i + 1]);
    cpShape* rim = cpPolyShapeNew(basket, 4, basketVerts, cpTransformTranslate(vec(0, 0)), 0);
    cpShapeSetElasticity(rim, narrow(0.6));
    cpShapeSetFriction(rim, narrow(0.5));
    cpShapeSetCollisionType(rim, kBasket);
    cpSpaceAddShape(space, rim);

    cpVect rockVerts[7];
    for (int i = 0; i < 7; ++i)
        rockVerts[i] = vec(kRockShape[2 * i], kRockShape[2 * i + 1]);
    const cpFloat moment = narrow(cpMomentForPoly(narrow(1), 7, rockVerts, vec(0, 0), narrow(0)));
    cpBody* rock = cpSpaceAddBody(space, cpBodyNew(narrow(1), moment));
    cpBodySetPosition(rock, vec(dropX, kDropY));
    cpBodySetAngularVelocity(rock, narrow(spin));
    cpShape* stone = cpPolyShapeNew(rock, 7, rockVerts, cpTransformTranslate(vec(0, 0)), 0);
    cpShapeSetElasticity(stone, narrow(0.5));
    cpShapeSetFriction(stone, narrow(0.8));
    cpShapeSetCollisionType(stone, kRocks);
    cpShapeSetFilter(stone, cpShapeFilterNew(1, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES));
    cpSpaceAddShape(space, stone);

    const cpFloat dt = narrow(kStep);
    int still = 0, restStep = -1;
    cpVect last = cpBodyGetPosition(rock);
    for (int step = 1; step <= 1200; ++step) {
        cpSpaceStep(space, dt);
        const cpVect now = cpBodyGetPosition(rock);
        still = cpvdist(now, last) < 0.01 ? still + 1 : 0;
        last = now;
        if (still == 60 && restStep < 0)
            restStep = step - 60;
    }
    const cpVect at = cpBodyGetPosition(rock);
    std::printf("rest %.3f %.3f %.5f %d\n", at.x, at.y, cpBodyGetAngle(rock), restStep);

    cpSpaceRemoveShape(space, stone);
    cpSpaceRemoveShape(space, rim);
    cpSpaceRemoveShape(space, ground);
    cpSpaceRemoveBody(space, rock);
    cpSpaceRemoveBody(space, basket);
    cpShapeFree(stone);
    cpShapeFree(rim);
    cpShapeFree(ground);
    cpBodyFree(rock);
    cpBodyFree(basket);
    cpSpaceFree(space);
    return 0;
}
