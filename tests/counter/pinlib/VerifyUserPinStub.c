#include <stdlib.h>

/* The PIN check's answer comes from the test: QF_TEST_PIN_RESULT, else 0. */
int VerifyUserPin(void)
{
    const char* result = getenv("QF_TEST_PIN_RESULT");
    return result != NULL ? atoi(result) : 0;
}
