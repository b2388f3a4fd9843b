/* Stands in for the scaler library in a library folder: it has the right file name but
   none of the entry points, so binding it must fail. */
int stand_in_scaler_version(void) {
    return 6;
}
