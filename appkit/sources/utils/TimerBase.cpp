#include "TimerBase.h"

#include "ErrorCode.h"
#include "Log.h"
#include "io/StreamGeneric.h"

namespace {

template <typename T> T Now();

template <> Time Now<Time>() {
    return Time::now();
}

template <> std::uint64_t Now<std::uint64_t>() {
    return TimeNow64();
}

template <typename T> const char* SerializeName();

template <> const char* SerializeName<Time>() {
    return "TimerBase<class Time>::serialize";
}

template <> const char* SerializeName<std::uint64_t>() {
    return "TimerBase<unsigned __int64>::serialize";
}

// The stored value: a 32-bit count for Time, 64 bits otherwise.
std::int32_t Stored(const Time iTime) {
    return iTime.getMilliseconds();
}

std::uint64_t Stored(const std::uint64_t iTime) {
    return iTime;
}

} // namespace

template <typename T> TimerBase<T>::TimerBase() : mReference(Now<T>()), mAccumulated(0), mRunning(true) {}

template <typename T> void TimerBase<T>::restart() {
    mRunning = true;
    mReference = Now<T>();
    mAccumulated = 0;
}

template <typename T> void TimerBase<T>::update() {
    if (!mRunning) {
        return;
    }
    const T now = Now<T>();
    mAccumulated += now - mReference;
    mReference = now;
}

template <typename T> T TimerBase<T>::getTime() {
    update();
    return mAccumulated;
}

template <typename T> void TimerBase<T>::pause() {
    if (!mRunning) {
        return;
    }
    update();
    mRunning = false;
}

template <typename T> void TimerBase<T>::resume() {
    if (mRunning) {
        return;
    }
    mRunning = true;
    mReference = Now<T>();
}

template <typename T> void TimerBase<T>::setTime(const T iTime) {
    mAccumulated = iTime;
    mReference = Now<T>();
}

template <typename T> int TimerBase<T>::serialize(StreamGeneric& ioStream) {
    if (!ioStream.isReading()) {
        auto value = Stored(getTime());
        return ioStream & value;
    }
    decltype(Stored(T())) value = 0;
    const int err = ioStream & value;
    if (err != ERROR_OK) {
        KIT_LOG_FAILED_CALL(LOG_KIND_WARNING, err, SerializeName<T>());
        return err;
    }
    setTime(T(value));
    return ERROR_OK;
}

template class TimerBase<Time>;
template class TimerBase<std::uint64_t>;
