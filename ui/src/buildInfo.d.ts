/** The program's version from the top-level CMakeLists.txt, put in by the build (vite.config.ts). */
declare const __QUORIX_VERSION__: string;
