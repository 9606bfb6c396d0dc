#include "effect/ZQ_MultiStage.h"

#include "effect/ZQ_MultiStageMethod.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_FloatFlush.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t envelopeChunkKind = 5;

struct MultiStageRecords
{
    ZQ_ParameterInfo table[ZQ_MultiStage::numOwnParameters];

    MultiStageRecords()
    {
        add(ZQ_MultiStage::kTimeUnit, "TmUn", "TimeUnit", ZQ_PARAM_INTEGER, 0, 3, 1, 0);
        add(ZQ_MultiStage::kEnvelope, "Env", "Envelope", ZQ_PARAM_BINARY | (envelopeChunkKind << 8), 0,
            float(sizeof(ZQ_MultiStageEnvelope)), 1, ZQ_PF_NOTIFY_CHANGE);
        add(ZQ_MultiStage::kPhaseMeter, "Phs", "Phase Meter", ZQ_PARAM_METER, -1, 128, 0, 0);
        add(ZQ_MultiStage::kVelocity, "Vel", "Velocity", ZQ_PARAM_FLOAT, -100, 100, 0, 0xF);
        add(ZQ_MultiStage::kAttack, "Atk", "Attack", ZQ_PARAM_FLOAT, -4, 4, 0, 0xF);
        add(ZQ_MultiStage::kLoop, "Lpt", "Loop", ZQ_PARAM_FLOAT, -4, 4, 0, 0xF);
        add(ZQ_MultiStage::kRelease, "Rel", "Release", ZQ_PARAM_FLOAT, -4, 4, 0, 0xF);
        add(ZQ_MultiStage::kTrigger, "Trig", "Trigger", ZQ_PARAM_INTEGER, 0, 2, 0, 0);
    }

    void add(int32_t index, const char* key, const char* name, int32_t type, float min, float max, float def,
             uint32_t flags)
    {
        makeParameterInfo(&table[index], key, name, type, min, max, def)->flags |= flags;
        assertModSourceIsInteger(&table[index]);
    }
};

const ZQ_ValueName timeUnitNames[] = {"Sixteenth", "Quarters", "Notes", "Seconds"};
const ZQ_ValueName triggerNames[] = {"poly", "single", "mono"};

// Shared by all envelopes; it only paces a log line.
std::atomic<int32_t> denormalCount{0};

// Whether every one of the n values (n a multiple of 4) is normal or +0, which cleaning leaves as it is.
bool isCleanSlice(const float* values, int32_t n)
{
    __m128i changed = _mm_setzero_si128();
    for (int32_t i = 0; i < n; i += 4)
    {
        const __m128 x = _mm_loadu_ps(values + i);
        changed =
            _mm_or_si128(changed, _mm_xor_si128(_mm_castps_si128(x), _mm_castps_si128(flushNonNormal(x))));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi8(changed, _mm_setzero_si128())) == 0xffff;
}

// Zeroes what no modulation reader should see: zeros, denormals, infinities and not-a-numbers.
void cleanSlice(float* values, int32_t n, const char* name)
{
    if (isCleanSlice(values, n)) return;
    int32_t nonFinite = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        uint32_t bits = std::bit_cast<uint32_t>(values[i]);
        uint32_t exponent = (bits >> 23) & 0xff;
        if (exponent != 0 && exponent != 0xff) continue;
        if (exponent == 0xff)
            ++nonFinite;
        else if (bits != 0 && denormalCount.fetch_add(1, std::memory_order_relaxed) + 1 > 32)
        {
            ZQ_STD::logPrintf("MSEGDen1: %s\n", name);
            denormalCount.store(0, std::memory_order_relaxed);
        }
        values[i] = 0.0f;
    }
    // Once per call, not per value: the audio thread does not log per sample.
    if (nonFinite > 0) ZQ_STD::logPrintf("MSEGNaN1: %s\n", name);
}

// Envelope units per second of the time unit; 0 for an unknown unit.
double unitsPerSecond(int32_t timeUnit, double tempo)
{
    switch (timeUnit)
    {
    case ZQ_MultiStage::kSixteenth:
        return tempo * 0.26666666666666666;
    case ZQ_MultiStage::kQuarters:
        return tempo * 0.06666666666666667;
    case ZQ_MultiStage::kNotes:
        return tempo * 0.016666666666666666;
    case ZQ_MultiStage::kSeconds:
        return 1.0;
    default:
        return 0.0;
    }
}

// The marks of stored data bounded to the point table, so that no index leaves it.
struct Marks
{
    int32_t end, loopStart, loopEnd;
};

Marks boundedMarks(const ZQ_MultiStageEnvelope& e)
{
    Marks m;
    m.end = std::clamp(e.numSegments, 0, ZQ_MultiStageEnvelope::maxPoint);
    m.loopEnd = std::clamp(e.loopEnd, 0, m.end);
    m.loopStart = std::clamp(e.loopStart, 0, m.loopEnd);
    return m;
}

// Moves f back by whole loop lengths until it lies before the loop end; len must be positive.
double wrapIntoLoop(double f, double loopStartX, double loopEndX)
{
    double len = loopEndX - loopStartX;
    if (f < loopEndX) return f;
    f -= (std::floor((f - loopEndX) / len) + 1.0) * len;
    for (int guard = 0; guard < 4 && f >= loopEndX; ++guard)
        f -= len;
    return f;
}

bool loopHasLength(const ZQ_MultiStagePoint* p, const Marks& m)
{
    double len = double(p[m.loopEnd].x) - double(p[m.loopStart].x);
    return len > 0.0 && std::isfinite(len);
}

// The last index in [from, to) whose position is at most f, or `none`.
int32_t lastPointAtOrBefore(const ZQ_MultiStagePoint* p, int32_t from, int32_t to, double f, int32_t none)
{
    int32_t found = none;
    for (int32_t i = from; i < to; ++i)
        if (double(p[i].x) <= f) found = i;
    return found;
}

void startFlatSegment(const ZQ_MultiStagePoint& point, ZQ_SegmentCubic* cubic)
{
    ZQ_MultiStagePoint later = point;
    later.x = point.x + 1.0f;
    calcSegmentCubic(point, later, cubic);
}

// Segment l, or a flat one at point l where no segment follows it.
void startSegment(const ZQ_MultiStagePoint* p, int32_t l, int32_t end, bool flat, ZQ_SegmentCubic* cubic)
{
    if (l < end && !flat)
        calcSegmentCubic(p[l], p[l + 1], cubic);
    else
        startFlatSegment(p[l], cubic);
}

float interpolated(const ZQ_SegmentCubic& cubic, float f)
{
    float level;
    if (!cubic.interpolate(f, &level)) ZQ_STD::logPrintf("MSEG div by zero");
    return level;
}
} // namespace

ZQ_MultiStage::ZQ_MultiStage(ZQ_AudioManServices* audioMan, const char* name) : ZQ_AudioObject(audioMan, name)
{
    numParameters = numOwnParameters;
    numChannels = 0;
    numModSources = 1;
    numModRows = 1;
    messageMask |= ZQ_TYPE_GateReceiver | ZQ_TYPE_Modulator;
    std::memset(&envelope, 0, sizeof envelope);
}

void ZQ_MultiStage::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_KeyDown)
        keyNotice = kFirstKeyDown;
    else if (message == ZQ_Message_LastKeyUp)
        keyNotice = kLastKeyUp;
    else
        ZQ_AudioObject::receiveMessage(sender, message, param, data);
}

int32_t ZQ_MultiStage::getDataSize()
{
    return int32_t(sizeof(Voice));
}

int32_t ZQ_MultiStage::getParamBlockSize()
{
    return int32_t(sizeof(Parameters));
}

const ZQ_ParameterInfo* ZQ_MultiStage::getParameterInfo(int32_t localIndex)
{
    static const MultiStageRecords records;
    return localIndex >= 0 && localIndex < numOwnParameters ? &records.table[localIndex] : nullptr;
}

int32_t ZQ_MultiStage::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    if (localIndex == kTimeUnit)
    {
        *list = timeUnitNames;
        return 4;
    }
    if (localIndex == kTrigger)
    {
        *list = triggerNames;
        return 3;
    }
    return 0;
}

void* ZQ_MultiStage::getParameterPointer(int32_t localIndex)
{
    auto* params = static_cast<Parameters*>(getParamBlock());
    if (localIndex == kEnvelope) return &envelope;
    if (localIndex == kPhaseMeter) return &phaseMeter;
    if (!params) return nullptr;
    switch (localIndex)
    {
    case kTimeUnit:
        return &params->timeUnit;
    case kVelocity:
        return &params->velocity;
    case kAttack:
        return &params->attack;
    case kLoop:
        return &params->loop;
    case kRelease:
        return &params->release;
    case kTrigger:
        return &params->trigger;
    default:
        return nullptr;
    }
}

void ZQ_MultiStage::parameterChanged(int32_t* localIndex, float*, float*)
{
    if (*localIndex != kEnvelope) return;
    Marks marks = boundedMarks(envelope);
    bool holdsAtEnd = marks.loopEnd == marks.end;
    for (int32_t c = 0; c < numCopies && stateBlock; ++c)
    {
        auto* voice = static_cast<Voice*>(getChannelData(c));
        if (voice->segment > marks.end)
        {
            voice->segment = marks.end;
            voice->phase = envelope.points[marks.end].x;
            if (holdsAtEnd) voice->gate = 1;
        }
        if (!holdsAtEnd && voice->released && voice->gate != -1) voice->gate = 0;
    }
}

bool ZQ_MultiStage::resetComplexParameter(int32_t localIndex)
{
    if (localIndex != kEnvelope) return false;
    setDefaultEnvelope();
    return true;
}

ZQ_ProcessFunction ZQ_MultiStage::getProcessFunction(ZQ_RenderContext*)
{
    return &processMultiStage;
}

void ZQ_MultiStage::prepare()
{
    for (int32_t c = 0; c < numCopies && stateBlock; ++c)
    {
        auto* voice = static_cast<Voice*>(getChannelData(c));
        std::memset(voice, 0, sizeof *voice);
        voice->restart = 1;
    }
    keyNotice = kNoNotice;
}

void ZQ_MultiStage::getModSourceInfo(int32_t outputIndex, ZQ_ModSourceInfo* info)
{
    ZQ_AudioObject::getModSourceInfo(outputIndex, info);
    info->kind = 0x90002;
}

void ZQ_MultiStage::initialize(ZQ_RenderContext* context)
{
    auto* params = static_cast<Parameters*>(getParamBlock());
    int32_t n = firstModSource;
    params->sourceIndex = n;
    params->usageWord = &context->modSourceUsage[n < 24 ? 0 : 1];
    params->usageBit = n < 24 ? 1u << (n - 1) : 1u << (n - 24);
    setDefaultEnvelope();
    params->timeUnit = 0;
    params->velocity = 0.0f;
    phaseMeter = 0.0f;
    lastPosition = -1;
    lastStart = -1;
    keyNotice = kNoNotice;
}

void ZQ_MultiStage::setDefaultEnvelope()
{
    envelope.setDefault();
}

int32_t ZQ_MultiStage::setSegment(int32_t segment, float level, float time, float curve, int32_t curveKind)
{
    if (segment < 1 || segment > ZQ_MultiStageEnvelope::numPoints) return 0;
    ZQ_MultiStagePoint& point = envelope.points[segment - 1];
    point.level = std::clamp(level, 0.0f, 1.0f);
    curve = std::clamp(curve, -1.0f, 1.0f);
    point.curveX = curveKind != 0 ? curve : 0.0f;
    point.curveY = curveKind != 0 ? 0.0f : curve;
    if (segment == ZQ_MultiStageEnvelope::numPoints) return 1;
    time = std::clamp(time, 0.0f, 64.0f);
    float shift = (point.x + time) - envelope.points[segment].x;
    for (int32_t i = segment; i < ZQ_MultiStageEnvelope::numPoints; ++i)
        envelope.points[i].x += shift;
    return 1;
}

ZQ_AudioObjectMethod* ZQ_MultiStage::getObjectMethod(const char* name, int32_t parts)
{
    return parts == 1 ? ZQ_MultiStageMethod::create(name, this) : nullptr;
}

int32_t ZQ_MultiStage::setMarks(int32_t loopStartOneBased, int32_t loopLength, int32_t lastPoint)
{
    if (lastPoint > ZQ_MultiStageEnvelope::maxPoint) return 0;
    int32_t last = lastPoint <= 0 ? envelope.numSegments : lastPoint;
    int32_t start = loopStartOneBased == 0 ? envelope.loopStart : loopStartOneBased - 1;
    start = std::min(start, last);
    if (start < -1) return 0;
    int32_t end = loopLength == -1 ? envelope.loopEnd : start + loopLength;
    end = std::clamp(end, start, last);
    envelope.numSegments = last;
    envelope.loopStart = start;
    envelope.loopEnd = end;
    return 1;
}

void ZQ_MultiStage::restartVoice(int32_t copy, float velocity)
{
    auto* voice = static_cast<Voice*>(getChannelData(copy));
    voice->velocity = velocity;
    voice->gate = 1;
    voice->restart = 1;
    keyNotice = kNoNotice;
}

void ZQ_MultiStage::releaseVoice(int32_t copy)
{
    static_cast<Voice*>(getChannelData(copy))->gate = 0;
}

void ZQ_MultiStage::handleGateEvent(int32_t* voiceIndex, int32_t* gate, float* value)
{
    if (!stateBlock || *voiceIndex < 0 || *voiceIndex >= numCopies || (*gate != 0 && *gate != 1)) return;
    auto* params = static_cast<Parameters*>(getParamBlock());
    bool on = *gate == 1;
    switch (params->trigger)
    {
    case kPoly:
        on ? restartVoice(*voiceIndex, *value) : releaseVoice(*voiceIndex);
        break;
    case kSingle:
        if (on && keyNotice != kNoNotice)
            restartVoice(0, *value);
        else if (!on && keyNotice == kLastKeyUp)
            releaseVoice(0);
        break;
    case kMono:
        if (on)
            restartVoice(0, *value);
        else if (keyNotice == kLastKeyUp)
            releaseVoice(0);
        break;
    default:
        break;
    }
}

void ZQ_MultiStage::processMultiStage(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                      ZQ_RenderContext* context)
{
    auto* module = static_cast<ZQ_MultiStage*>(entry->module);
    auto* params = static_cast<const Parameters*>(entry->parameters);
    float* out = context->modulationRow(module->firstModRow) + 4 * start;
    cleanSlice(out, 4 * count, module->name);

    auto* voice = static_cast<Voice*>(entry->channelState);
    if (params->trigger == kSingle || params->trigger == kMono)
    {
        voice = static_cast<Voice*>(module->getChannelData(0));
        // Other copies of the same run share copy 0's result.
        if (context->unitsRendered == module->lastPosition && start == module->lastStart)
        {
            out[4 * count - 1] = voice->level;
            return;
        }
        module->lastPosition = context->unitsRendered;
        module->lastStart = start;
    }
    if (!params->usageWord || (*params->usageWord & params->usageBit) == 0) return;
    module->render(voice, params, out, count, context);
}

void ZQ_MultiStage::render(Voice* voice, const Parameters* params, float* out, int32_t count,
                           const ZQ_RenderContext* context)
{
    const ZQ_MultiStagePoint* p = envelope.points;
    const Marks marks = boundedMarks(envelope);
    const int32_t end = marks.end, ls = marks.loopStart, le = marks.loopEnd;

    float s = params->velocity * 0.01f;
    float vf = s * voice->velocity + (s >= 0.0f ? 1.0f - s : 1.0f);

    int32_t l;
    double phase;
    float m;
    bool held;
    if (voice->restart)
    {
        voice->restart = 0;
        m = p[0].level;
        calcSegmentCubic(p[0], p[1], &voice->cubic);
        voice->released = 0;
        l = 0;
        phase = 0.0;
        held = true;
    }
    else
    {
        l = std::clamp(voice->segment, 0, end);
        phase = voice->phase;
        m = voice->level;
        if (voice->gate == 0)
        {
            voice->released = 1;
            if (le == end)
                voice->gate = 1;
            else
            {
                voice->gate = -1;
                l = le;
                phase = p[le].x;
                // The release starts where the output is.
                ZQ_MultiStagePoint from = p[le];
                from.level = m;
                calcSegmentCubic(from, p[le + 1], &voice->cubic);
            }
        }
        held = voice->gate == 1;
    }

    float f = float(phase);
    float exponent = f < p[ls].x ? params->attack : held ? params->loop : params->release;
    double e = 4.0 * count * context->sampleRateInverseD * unitsPerSecond(params->timeUnit, context->tempo);
    double w = std::exp2(double(exponent)) * e;
    if (!(w >= 0.0))
    {
        ZQ_STD::logPrintf("MultiStage Phase proceed negative");
        if (std::isnan(w)) w = 0.0;
    }
    const double step = w / count;
    ZQ_SegmentCubic& cubic = voice->cubic;

    for (int32_t k = 0; k < count; ++k)
    {
        float g;
        f = float(phase);
        if (f >= p[end].x)
        {
            if (!held)
                g = p[end].level;
            else if (p[ls].x == p[le].x)
            {
                phase = f = p[ls].x;
                l = ls;
                g = p[ls].level;
            }
            else if (!loopHasLength(p, marks))
            {
                // A loop start later than its end cannot be wrapped into: hold flat at the loop end.
                l = le;
                startFlatSegment(p[le], &cubic);
                g = p[le].level;
            }
            else
            {
                phase = wrapIntoLoop(phase, p[ls].x, p[le].x);
                f = float(phase);
                l = lastPointAtOrBefore(p, ls, le, phase, l);
                startSegment(p, l, end, false, &cubic);
                cubic.stepOnce();
                cubic.walkTo(f);
                m = p[ls].level;
                g = interpolated(cubic, f);
            }
        }
        else if (held && l == ls && ls == le)
            g = p[l].level;
        else
        {
            phase += step;
            f = float(phase);
            if (l < end && f > p[l + 1].x)
            {
                bool flat = false;
                while (l < end && f > p[l + 1].x)
                    ++l;
                if (l >= end)
                {
                    l = end;
                    phase = p[end].x;
                }
                if (held && phase >= p[le].x)
                {
                    l = ls;
                    m = p[ls].level;
                    if (ls == le)
                        phase = p[ls].x;
                    else if (p[ls].x >= p[le].x)
                    {
                        l = le;
                        flat = true;
                    }
                    else
                    {
                        phase = wrapIntoLoop(phase, p[ls].x, p[le].x);
                        l = lastPointAtOrBefore(p, ls, le, phase, ls);
                    }
                }
                startSegment(p, l, end, flat, &cubic);
                cubic.stepOnce();
                f = float(phase);
            }
            cubic.walkTo(f);
            g = interpolated(cubic, f);
        }

        g = std::fmin(std::fmax(g, 0.0f), 1.0f); // a not-a-number becomes 0
        float d = (g - m) * 0.25f;
        out[4 * k + 0] = vf * (m + d);
        out[4 * k + 1] = vf * (m + 2.0f * d);
        out[4 * k + 2] = vf * (m + 3.0f * d);
        out[4 * k + 3] = vf * (m + 4.0f * d);
        m += 4.0f * d;
    }
    phaseMeter = f;
    voice->phase = phase;
    voice->level = m;
    voice->segment = l;
}
