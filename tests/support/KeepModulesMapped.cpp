// Linked into the libobs tests of the sanitized tree only. libobs closes its
// plug-in modules and its graphics module in obs_shutdown, before the leak
// checker runs at exit; a frame in a library no longer mapped then prints as
// "<unknown module>", and no suppression can name it. Defined in the test
// program, this dlclose comes before the C library's for every library the
// process loads, so each library stays mapped to the end and every frame
// names the library it came from.
extern "C" int dlclose(void *)
{
    return 0;
}
