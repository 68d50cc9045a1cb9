export const pageSources: string;
export type Layer = 'theme' | 'widgets' | 'model' | 'format' | 'bridge' | 'host' | 'services' | 'views' | 'shell' | 'main';
export const Layers: readonly Layer[];
/** One import, by paths under ui/src written with "/". */
export interface ImportEdge {
  from: string;
  to: string;
}
export function layerOf(path: string): Layer | undefined;
export function importFault(edge: ImportEdge): string | null;
export function importFaults(edges: readonly ImportEdge[]): string[];
export function importCycles(edges: readonly ImportEdge[]): string[][];
export function readImportGraph(dir?: string): { files: string[]; edges: ImportEdge[] };
