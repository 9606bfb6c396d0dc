#pragma once
// A point or direction in the lit primitives' space: x right, y down, z up towards the viewer.
#include <cmath>

struct ZQ_Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    ZQ_Vector3& operator+=(const ZQ_Vector3& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
};

inline ZQ_Vector3 operator+(const ZQ_Vector3& a, const ZQ_Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline ZQ_Vector3 operator-(const ZQ_Vector3& a, const ZQ_Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline ZQ_Vector3 operator*(const ZQ_Vector3& a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}
inline float dot(const ZQ_Vector3& a, const ZQ_Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline ZQ_Vector3 cross(const ZQ_Vector3& a, const ZQ_Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const ZQ_Vector3& a)
{
    return std::sqrt(dot(a, a));
}
// The zero vector stays zero rather than becoming not-a-number.
inline ZQ_Vector3 normalised(const ZQ_Vector3& a)
{
    const float size = length(a);
    return size > 0.0f ? a * (1.0f / size) : a;
}
