import { EmptyIngestStatus, ingestFreshness } from '../../services/readers';
import { useTexts } from '../../texts/texts';
import { Palette } from '../../theme/palette';
import { Eyebrow } from '../../widgets/Eyebrow';
import { ServiceText } from '../../widgets/ServiceText';
import { StatusDot } from '../../widgets/StatusDot';
import type { HomeViewProps } from './props';
import { ActivityPanel } from './ActivityPanel';
import { AskBar } from './AskBar';
import { BriefingCard } from './BriefingCard';
import { SourcesPanel } from './SourcesPanel';
import { connectedCount, sourceRows } from './sourceRows';
import { StatTile } from './StatTile';

const FreshEnough = 90;

/** The line under the title: what the figures below are, and how current; offline, why. */
function MetaLine({ online, known, documents, reason }: { online: boolean; known: boolean; documents: number | null; reason: string | undefined }) {
  const T = useTexts();
  if (online) return <>{known ? T.plural('home.documentsRemembered', documents) : T.t('home.noFiguresYet')}</>;
  if (!reason) return <>{known ? T.t('home.offlineLastKnown') : T.t('home.offlineNoFigures')}</>;
  return <>{T.rich(known ? 'home.offlineBecauseKnown' : 'home.offlineBecauseUnknown', { reason: <ServiceText text={reason} /> })}</>;
}

export function HomeView({ ingest, workspaceName, health, onAsk, onBriefing }: HomeViewProps) {
  // Before the service's first record the figures are unknown, not zero.
  const status = ingest ?? EmptyIngestStatus;
  const online = health.status === 'ok';
  const freshness = ingestFreshness(status); // none for the empty record: it has no chunks
  const rows = sourceRows(status.connectors);
  const connected = connectedCount(rows);
  const T = useTexts();
  const documentCount = ingest === null ? null : ingest.knowledge_base.total_documents;
  const documents = T.count(documentCount);

  return (
    <section aria-label={T.t('home.name')} style={{ minHeight: '100%', padding: '36px 32px 48px' }}>
      <div style={{ maxWidth: 860, margin: '0 auto', display: 'flex', flexDirection: 'column', gap: 20 }}>
        <header style={{ display: 'flex', alignItems: 'flex-end', justifyContent: 'space-between', gap: 16, flexWrap: 'wrap', animation: 'fadeUp .45s ease both' }}>
          <div style={{ minWidth: 0 }}>
            <Eyebrow>{workspaceName ? <ServiceText text={workspaceName} /> : T.t('home.yourWorkspace')}</Eyebrow>
            <h1 style={{ fontFamily: Palette.disp, fontWeight: 800, fontSize: 27, color: Palette.ink0, letterSpacing: '-0.03em', lineHeight: 1.2, marginBottom: 6 }}>
              {T.t('home.title')}
            </h1>
            <p data-meta style={{ fontSize: 13, color: Palette.ink2 }}>
              <MetaLine online={online} known={ingest !== null} documents={documentCount} reason={health.status === 'offline' ? health.reason : undefined} />
            </p>
          </div>
          <div
            data-live-pill
            style={{
              display: 'inline-flex',
              alignItems: 'center',
              gap: 7,
              padding: '5px 11px',
              borderRadius: 14,
              background: Palette.bg2,
              border: `1px solid ${Palette.line}`,
              fontFamily: Palette.mono,
              fontSize: 11,
              color: online ? Palette.jade : Palette.rose,
            }}
          >
            <StatusDot color={online ? Palette.jade : Palette.rose} pulse={online} />
            {online ? T.t('home.live') : T.t('home.offline')}
          </div>
        </header>

        <AskBar onAsk={onAsk} />

        <div style={{ display: 'grid', gridTemplateColumns: 'repeat(4, minmax(0, 1fr))', gap: 12 }}>
          <StatTile id="Documents" label={T.t('home.documents')} value={documents} color={Palette.jade} />
          <StatTile
            id="Freshness"
            label={T.t('home.freshness')}
            value={T.percent(freshness)}
            color={freshness === null ? Palette.ink3 : freshness >= FreshEnough ? Palette.jade : Palette.gold}
          />
          <StatTile id="Sources" label={T.t('home.sources')} value={connected === 0 ? '—' : T.count(connected)} color={Palette.sky} />
          {/* Nothing measures leaks or permissions; what holds is that sources are only read. */}
          <StatTile id="Protected" label={T.t('home.protected')} value={T.t('home.readOnly')} color={Palette.lilac} sub={T.t('home.neverEdited')} />
        </div>

        <div style={{ display: 'grid', gridTemplateColumns: 'minmax(0, 1fr) 300px', gap: 14, alignItems: 'start' }}>
          <ActivityPanel activity={status.recent_activity} />
          <div style={{ display: 'flex', flexDirection: 'column', gap: 14 }}>
            <SourcesPanel rows={rows} />
            <BriefingCard onBriefing={onBriefing} />
          </div>
        </div>
      </div>
    </section>
  );
}
