#pragma once
// The kit's thread object. The program runs on one thread: start, wait and setOption do nothing,
// so run is only ever called directly. A stop request is kept for run and onFinish to read.

class Thread {
public:
    Thread() = default;
    virtual ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void run() = 0;
    virtual void onFinish() {}

    void start() {}
    void requestStop() { mStopRequested = true; }
    void wait() {}
    void setOption(int) {}

    bool isStopRequested() const { return mStopRequested; }

private:
    bool mStopRequested = false;
};
