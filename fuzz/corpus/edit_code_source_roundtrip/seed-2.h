str s = "café €"; // 😀
a<<=b; p->*q; a!!=b; x===y; ##