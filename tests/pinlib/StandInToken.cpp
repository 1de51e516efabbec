// Stand-in for the vendor's token library. Script:
//   QF_STANDIN_SLOTS  "fail" (the slot list fails), "none" (no key
//                     inserted), or the slot ids, comma-separated; default "7,9"
// Built also without Tokmar_ChangePin (QF_STANDIN_NO_CHANGEPIN).

#include "StandInLog.h"
#include "pinlib/PinpadVendor.h"

#include <string>

extern "C" {

int Tokmar_GetSlotList(int kind, std::uint32_t* slots, std::uint32_t* count)
{
    standin::Log("GetSlotList(" + std::to_string(kind) + "," + std::to_string(*count) + ")");
    const std::string script = standin::Env("QF_STANDIN_SLOTS", "7,9");
    if (script == "fail")
        return 0x0A;
    if (script == "none") {
        *count = 0;
        return 0;
    }
    std::uint32_t written = 0;
    for (const long id : standin::Numbers(script)) {
        if (written == *count)
            break;
        slots[written++] = static_cast<std::uint32_t>(id);
    }
    *count = written;
    return 0;
}

// The PIN library only hands these on; a call shows in the log as a fault.
void Tokmar_Login(void)
{
    standin::Log("Tokmar_Login called");
}

#ifndef QF_STANDIN_NO_CHANGEPIN
void Tokmar_ChangePin(void)
{
    standin::Log("Tokmar_ChangePin called");
}
#endif
}
