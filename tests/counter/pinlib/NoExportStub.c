/* A library of the right name that lacks the export the program looks for. */
int VerifyUserPinMissing(void)
{
    return 0;
}
