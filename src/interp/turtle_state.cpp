// Initial state and rotations of the turtle.
#include "interp/turtle_state.h"

#include <cmath>

namespace interp {

TurtleState initial_turtle(double basic_angle_degrees, float thickness) {
    TurtleState t{};
    t.angle = to_radians(basic_angle_degrees);
    t.x = t.y = t.z = 0.0f;
    t.fdirection = {0.0f, 1.0f, 0.0f};
    t.udirection = {1.0f, 0.0f, 0.0f};
    t.ldirection = {0.0f, 0.0f, 1.0f};
    t.length = 10.0f;
    t.thickness = thickness;
    t.color = 0;
    t.transposition = 0;
    t.dfactor = 1.0f;
    t.vfactor = 1.0f;
    t.time = 0;
    t.channel = 0;
    t.bracemode = 0;
    t.map = 0;
    return t;
}

float to_radians(double degrees) {
    return static_cast<float>(degrees * kPi / 180.0);
}

int32_t truncate_to_int(double value) {
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    return INT32_MIN;
}

Vec3 rotateAbout(Vec3 axis, Vec3 v, float theta) {
    const double kx = axis.x, ky = axis.y, kz = axis.z;
    const double length = std::sqrt(kx * kx + ky * ky + kz * kz);
    if (!(length > 0.0)) return v;
    const double a1 = kx / length, a2 = ky / length, a3 = kz / length;
    const double cs = static_cast<float>(std::cos(static_cast<double>(theta)));
    const double sn = static_cast<float>(std::sin(static_cast<double>(theta)));
    const double t = 1.0 - cs;
    const double vx = v.x, vy = v.y, vz = v.z;
    return {
        static_cast<float>((cs + t * a1 * a1) * vx + (t * a1 * a2 - sn * a3) * vy +
                           (t * a1 * a3 + sn * a2) * vz),
        static_cast<float>((t * a1 * a2 + sn * a3) * vx + (cs + t * a2 * a2) * vy +
                           (t * a2 * a3 - sn * a1) * vz),
        static_cast<float>((t * a1 * a3 - sn * a2) * vx + (t * a2 * a3 + sn * a1) * vy +
                           (cs + t * a3 * a3) * vz),
    };
}

// cos and sin are kept in single precision, as rotateAbout keeps them.
static void cos_sin(float theta, double* cs, double* sn) {
    *cs = static_cast<float>(std::cos(static_cast<double>(theta)));
    *sn = static_cast<float>(std::sin(static_cast<double>(theta)));
}

Vec3 rotateX(Vec3 v, float theta) {
    double cs, sn;
    cos_sin(theta, &cs, &sn);
    const double vy = v.y, vz = v.z;
    return {v.x, static_cast<float>(cs * vy - sn * vz), static_cast<float>(cs * vz + sn * vy)};
}

Vec3 rotateY(Vec3 v, float theta) {
    double cs, sn;
    cos_sin(theta, &cs, &sn);
    const double vx = v.x, vz = v.z;
    return {static_cast<float>(cs * vx + sn * vz), v.y, static_cast<float>(cs * vz - sn * vx)};
}

Vec3 rotateZ(Vec3 v, float theta) {
    double cs, sn;
    cos_sin(theta, &cs, &sn);
    const double vx = v.x, vy = v.y;
    return {static_cast<float>(cs * vx + sn * vy), static_cast<float>(cs * vy - sn * vx), v.z};
}

Vec3 cross(Vec3 a, Vec3 b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    return {static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
            static_cast<float>(ax * by - ay * bx)};
}

}  // namespace interp
