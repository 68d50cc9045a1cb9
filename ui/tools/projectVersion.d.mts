export const topLevelCMakeLists: string;
export function projectVersionOf(text: string, source?: string): string;
export function readProjectVersion(path?: string): string;
