import { ServiceText } from '../../widgets/ServiceText';
import { bulletStyle, itemStyle } from './itemStyle';

export function BriefingItem({ text, color }: { text: string; color: string }) {
  return (
    <li style={{ ...itemStyle, alignItems: 'flex-start' }}>
      <span aria-hidden="true" style={bulletStyle(color)} />
      <span>
        <ServiceText text={text} />
      </span>
    </li>
  );
}
