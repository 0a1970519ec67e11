/* A tiny library that the dynamic-library tests load by its Windows-style name. */
__attribute__((visibility("default"))) int KvTestAdd(int a, int b)
{
    return a + b;
}
